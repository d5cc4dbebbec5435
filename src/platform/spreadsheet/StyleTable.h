// The cell formats of a workbook (its styles part): what the program reads of them (number
// formats, which decide dates) and the formats it adds. Added formats are appended, so every
// existing cell keeps its format index and the existing entries stay as they were.
#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <map>
#include <tuple>
#include <vector>

namespace quenlo::platform::spreadsheet {

class StyleTable {
public:
    // The styles part of a new workbook.
    static QString defaultPart();

    // Reads the styles part; throws model::RuntimeError when it is malformed.
    void load(const QString &part);
    // The part with the added formats appended; the text itself when nothing was added.
    QString save(const QString &part) const;
    bool changed() const { return !newXfs_.empty(); }
    // The added formats are now part of the stored file.
    void markSaved();

    int count() const { return int(xfs_.size()); }
    QString numberFormat(int xf) const;
    bool isDate(int xf) const;
    QColor fillColor(int xf) const; // invalid when the format has no solid fill

    // Each returns the index of a format equal to xf but for the one property.
    int withFillColorIndex(int xf, int colorIndex);
    int withBoxBorder(int xf, QRgb color);
    int withNumberFormat(int xf, const QString &code);

    static bool isDateFormatCode(const QString &code);
    // The code of a built-in number format; empty for an id the table does not know.
    static QString builtinFormatCode(int id);
    static bool isBuiltinDateFormat(int id);

private:
    struct Xf {
        QList<QPair<QString, QString>> attributes; // qualified name, value
        QString inner;                             // child elements, as stored
        int numFmtId = 0;
        int fillId = 0;
        int borderId = 0;
    };
    int derive(int xf, const QString &attribute, int value, const QString &applyFlag);
    int addFill(const QString &xml, const QColor &color);

    QString prefix_; // element prefix of the part, "x:" or ""
    std::vector<Xf> xfs_;
    std::map<int, QString> numFmts_;
    std::vector<QColor> fillColors_;
    int loadedBorders_ = 0;
    std::vector<QString> newFills_;
    std::vector<QString> newBorders_;
    std::vector<std::pair<int, QString>> newNumFmts_;
    std::vector<Xf> newXfs_; // also kept at the end of xfs_
    std::map<std::tuple<int, QString, int>, int> derived_;
    std::map<QString, int> fillByXml_;
    std::map<QString, int> borderByXml_;
};

} // namespace quenlo::platform::spreadsheet
