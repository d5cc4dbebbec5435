// The parameter grid shared by every page of the controller settings dialog: a grid with a
// heading row and two heading columns, an in-place combo and an in-place text box laid over
// the current cell, the click and key rules, the key-start routines and the colouring of the
// columns of axes that are not used.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <vector>

class QComboBox;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace quenlo::ui::ctl {

class GridPage;

// Form units of the dialog's design, drawn 1.4 times the size of 15 twips to a pixel: the
// design's narrow font fitted captions into room that ours overruns, and at this size every
// caption, choice and grid label of either language shows whole with the arrangement kept.
constexpr int twips(int tw) {
    return (tw * 14 + 75) / 150;
}

// Choice texts of the cells, in the language shown when they were written.
QString UseText();                      // "使用する" / "Use"
QString NotUseText();                   // "使用しない" / "Not use"
bool IsUseText(const QString &text);    // either language
bool IsNotUseText(const QString &text); // either language

class ParamGrid : public QObject {
    Q_OBJECT
public:
    // Grid and editors are children of `form`, hidden until a page shows them.
    ParamGrid(QWidget *form, const QString &gridName, const QString &comboName,
              const QString &textName);

    void setPage(GridPage *page) { page_ = page; }

    QTableWidget *grid() const { return grid_; }
    QComboBox *combo() const { return combo_; }
    QLineEdit *textBox() const { return text_; }

    // --- Building --------------------------------------------------------------------
    // Clears the grid and gives it its place and size (twips), rows and columns.
    void Reset(int leftTw, int topTw, int widthTw, int heightTw, int rows, int cols);
    void setGeometryTw(int leftTw, int topTw, int widthTw, int heightTw);
    void setColumnWidthTw(int col, int widthTw);
    void setRowHeightTw(int row, int heightTw);
    // Shows equal adjacent texts of column 0 once, over their rows.
    void MergeColumnZero();

    // --- Cells -----------------------------------------------------------------------
    QString text(int row, int col) const;
    void setText(int row, int col, const QString &text);
    void setTextColor(int row, int col, const QColor &color); // invalid: the standard colour
    void setBackColor(int row, int col, const QColor &color);
    int rows() const;
    int cols() const;
    int row() const; // current cell
    int col() const;
    void setCurrent(int row, int col);

    // --- Editing machinery -----------------------------------------------------------
    void PlaceEditors();
    void BeginEditWithText(const QString &text);
    void BeginEditUnsigned(int keyAscii);
    void BeginEditUnsignedDecimal(int keyAscii);
    void BeginEditSigned(int keyAscii);
    void BeginEditSignedDecimal(int keyAscii);
    // The typed character alone, caret after it (free-text rows).
    void BeginEditWithKey(int keyAscii);
    void ShowTextBox();
    // Fills the combo (already emptied by PlaceEditors), pre-selects `selected` (-1: none),
    // runs the page's combo choice as the selection does, then shows and focuses the combo.
    void OpenCombo(const QStringList &items, int selected);
    void HideEditors();
    // Hides the combo and gives the focus back to the grid (end of a combo choice).
    void EndComboChoice();
    // One axis column's text in red when the axis is not used, plain otherwise.
    void ColourAxis(int col, bool unused);
    // Colours every axis column by its connection cell: red when not used.
    void ColourUnusedAxes();

    // The cell-edit tests of a click and of a key on the grid; true when an editor was asked.
    bool Click();
    bool KeyPress(int keyAscii);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void beginFromKey(int keyAscii, const QString &accepted);
    bool editableCell() const;
    void commitTextBox();
    void onCurrentCellChanged(int row, int col, int previousRow, int previousCol);

    QWidget *form_;
    QTableWidget *grid_;
    QComboBox *combo_;
    QLineEdit *text_;
    GridPage *page_ = nullptr;
    int editRow_ = -1; // the cell the text box was opened for
    int editCol_ = -1;
    bool comboFilling_ = false;
};

} // namespace quenlo::ui::ctl
