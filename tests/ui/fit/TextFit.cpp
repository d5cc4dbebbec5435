// The text-fit check of a window, measured with each widget's font metrics against the rectangles
// the style gives its text.
#include "TextFit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace quenlo::ui::testing {

namespace {

// The text as drawn: a mnemonic "&" is not shown, "&&" shows one.
QString shownText(QString text, bool mnemonics) {
    if (mnemonics) {
        // A doubled "&&" is parked as character 1 so that removing the single marks cannot take
        // it. "Save && E&xit" loses its mnemonic mark in the second step and comes out as "Save &
        // Exit".
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(u'&');
        text.replace(u'\x01', u'&');
    }
    return text;
}

// Width of the widest line; height to the baseline of the last line and one pixel below it,
// since a caption's descent room may be trimmed without cutting its letters.
QSize textSize(const QFontMetrics &fm, const QString &text) {
    int width = 0;
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    // Two lines with a line spacing of 16 and an ascent of 12 need 16 + 12 + 1 = 29 pixels.
    // Splitting gives at least one line even for an empty text, so the height is never less than
    // ascent + 1.
    return {width, int(lines.size() - 1) * fm.lineSpacing() + fm.ascent() + 1};
}

// Collects the cuts of one window over one or more passes. A pass walks the visible widgets, and
// check hands each to the routine for its kind. That routine asks the style how much room the text
// gets and passes both to fit, or calls report itself where only one dimension counts. cuts_ grows
// over all passes, while drawnLabels_ belongs to a single one.
class Checker {
public:
    explicit Checker(QWidget *window) : window_(window) {}

    void checkVisible() {
        // Labels of a tab page shown in an earlier pass lie in the same place as those of this one
        // and must not count as overlapping them.
        drawnLabels_.clear();
        QList<QWidget *> widgets = window_->findChildren<QWidget *>();
        // findChildren returns descendants only, so the window itself is added.
        widgets.prepend(window_);
        for (QWidget *w : widgets) {
            // Visibility is judged relative to the window, so it does not depend on the window
            // itself being on screen. Widgets on a tab page that is not current are left out here
            // and reached when CutTexts turns to that page.
            if (w != window_ && !w->isVisibleTo(window_))
                continue;
            if (w->width() <= 0 || w->height() <= 0)
                continue;
            check(w);
        }
    }

    QStringList cuts() const { return cuts_; }

private:
    void report(QWidget *w, const QString &text, QSize needs, QSize has) {
        const QString line =
            QStringLiteral("%1 (%2) \"%3\" needs %4x%5 px, has %6x%7")
                .arg(w->objectName().isEmpty() ? QStringLiteral("?") : w->objectName(),
                     QString::fromLatin1(w->metaObject()->className()), text)
                .arg(needs.width())
                .arg(needs.height())
                .arg(has.width())
                .arg(has.height());
        // A widget outside the tab pages is measured again in every pass, and its cut is to be
        // listed once.
        if (!cuts_.contains(line))
            cuts_ << line;
    }

    void fit(QWidget *w, const QString &text, const QFontMetrics &fm, QSize room) {
        // Text of spaces alone shows nothing that could be cut.
        if (text.trimmed().isEmpty())
            return;
        const QSize needs = textSize(fm, text);
        // An exact fit passes: 50 pixels of text in 50 pixels of room is no cut.
        if (needs.width() > room.width() || needs.height() > room.height())
            report(w, text, needs, room);
    }

    void check(QWidget *w) {
        // The first matching type wins. QHeaderView derives from QAbstractItemView and so has to
        // be tested before it, or its sections would be taken for cells. A widget of a type not
        // listed is not measured.
        if (auto *label = qobject_cast<QLabel *>(w))
            checkLabel(label);
        else if (auto *button = qobject_cast<QPushButton *>(w))
            checkButton(button, QStyle::SE_PushButtonContents);
        else if (auto *box = qobject_cast<QCheckBox *>(w))
            checkButton(box, QStyle::SE_CheckBoxContents);
        else if (auto *option = qobject_cast<QRadioButton *>(w))
            checkButton(option, QStyle::SE_RadioButtonContents);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            checkCombo(combo);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            checkDisplayBox(edit);
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            checkGroup(group);
        else if (auto *tabs = qobject_cast<QTabBar *>(w))
            checkTabs(tabs);
        else if (auto *header = qobject_cast<QHeaderView *>(w))
            checkHeader(header);
        else if (auto *view = qobject_cast<QAbstractItemView *>(w))
            checkCells(view);
    }

    void checkLabel(QLabel *label) {
        // Rich text is laid out as a document, so the width of its raw markup would say nothing
        // about what is drawn.
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            return;
        // A negative indent, Qt's default, counts as 0. With a margin of 2 and an indent of 3, a
        // 100x20 label keeps 90x10, as the sum is taken off all four sides.
        const int margin = label->margin() + std::max(0, label->indent());
        const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        // A closing line break shows nothing.
        QString text = shownText(label->text(), label->buddy() != nullptr);
        // A loop, because several breaks may close the text: each would otherwise add a line
        // spacing to the height needed.
        while (text.endsWith(u'\n'))
            text.chop(1);
        const QFontMetrics fm = label->fontMetrics();
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        // The rectangle is placed in the room by the label's alignment and may reach beyond it
        // when the text is too large.
        const QRect used = fm.boundingRect(room, flags, text);
        // Moved by the label's position into the parent's coordinates, in which sibling labels can
        // be compared.
        checkOverlap(label, text, used.translated(label->pos()));
        if (label->wordWrap()) {
            // Only the height of the wrapped block is compared here. Going on to fit would measure
            // the lines unbroken and report texts that wrap well.
            if (used.height() > room.height())
                report(label, text, used.size(), room.size());
            return;
        }
        fit(label, text, fm, room.size());
    }

    // A label's drawn text running into another label's text of the same parent; a shadow
    // (the same text drawn twice, slightly apart) is meant to.
    void checkOverlap(QLabel *label, const QString &text, const QRect &drawn) {
        for (const DrawnLabel &other : drawnLabels_) {
            // Rectangles of labels with different parents are in different coordinate systems, so
            // they are not compared.
            if (other.label->parentWidget() != label->parentWidget() || other.text == text ||
                !drawn.intersects(other.drawn))
                continue;
            const QString line =
                QStringLiteral("%1 (QLabel) \"%2\" is drawn over %3 \"%4\"")
                    .arg(label->objectName(), text, other.label->objectName(), other.text);
            if (!cuts_.contains(line))
                cuts_ << line;
        }
        // Added after the loop, so a label is not compared with itself and each pair is looked at
        // once, when its later label comes up.
        drawnLabels_.push_back({label, text, drawn});
    }

    // The widgets' own initStyleOption is protected, so the style option is filled by hand here
    // and in the routines below. What is set has to match the widget, since the style may derive
    // the contents rectangle from it.
    void checkButton(QAbstractButton *button, QStyle::SubElement contents) {
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        if (auto *push = qobject_cast<QPushButton *>(button)) {
            if (push->isDefault())
                opt.features |= QStyleOptionButton::DefaultButton;
            if (push->isFlat())
                opt.features |= QStyleOptionButton::Flat;
        }
        QRect room = button->style()->subElementRect(contents, &opt, button);
        // The icon and a gap of 4 pixels share the contents with the text: 100 pixels with a
        // 16-pixel icon leave 80.
        if (!opt.icon.isNull())
            room.setWidth(room.width() - opt.iconSize.width() - 4);
        fit(button, shownText(button->text(), true), button->fontMetrics(), room.size());
    }

    void checkCombo(QComboBox *combo) {
        if (combo->isEditable())
            return;
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = false;
        opt.frame = combo->hasFrame();
        opt.subControls = QStyle::SC_All;
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                           QStyle::SC_ComboBoxEditField, combo);
        // The label is drawn one pixel in from each side of the field.
        const QSize room(field.width() - 2, field.height());
        // Every item is measured, not just the current one, since any of them may be chosen later.
        for (int i = 0; i < combo->count(); ++i)
            fit(combo, combo->itemText(i), combo->fontMetrics(), room);
    }

    // A box the program fills and the operator cannot type into: what it cuts stays unseen,
    // since a disabled box cannot even be scrolled. A box the operator types into scrolls with
    // the cursor and is left alone, as is the edit field of a combo box.
    void checkDisplayBox(QLineEdit *edit) {
        if (edit->isEnabled() && !edit->isReadOnly())
            return;
        // The edit field inside a combo box is a child widget of its own, and the walk reaches it
        // separately.
        if (qobject_cast<QComboBox *>(edit->parentWidget()))
            return;
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.rect = edit->contentsRect();
        opt.lineWidth = edit->hasFrame()
                            ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit)
                            : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        QRect room = edit->style()
                         ->subElementRect(QStyle::SE_LineEditContents, &opt, edit)
                         .marginsRemoved(edit->textMargins());
        // The box keeps two pixels either side of its text, and scrolls as soon as the text
        // and the cursor's column after it do not fit.
        const int cursor = edit->style()->pixelMetric(QStyle::PM_TextCursorWidth, &opt, edit);
        // With a cursor 1 pixel wide, 2 pixels go on the left and 2 + 1 + 1 = 4 on the right, so a
        // contents width of 100 leaves 94.
        room.adjust(2, 0, -2 - 1 - cursor, 0);
        // displayText is the text as the box shows it, which differs from text() under an echo
        // mode such as Password.
        QString text = edit->displayText();
        fit(edit, text, edit->fontMetrics(), QSize(room.width(), room.height()));
    }

    void checkGroup(QGroupBox *group) {
        if (group->title().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                           QStyle::SC_GroupBoxLabel, group);
        const QString text = shownText(group->title(), true);
        const QSize needs = textSize(group->fontMetrics(), text);
        // The label's rectangle is laid out for the whole title; what lies past the box's edge
        // is not drawn.
        const int room = group->width() - label.left();
        // Only the width decides. In a box 120 pixels wide whose label starts at 9, a title may
        // take 111.
        if (needs.width() > room)
            report(group, text, needs, QSize(room, label.height()));
    }

    void checkTabs(QTabBar *tabs) {
        // This metric is the whole horizontal padding of a tab, so it is subtracted once and not
        // per side.
        const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect r = tabs->tabRect(i);
            if (r.isEmpty()) // a tab bar the window draws no tabs of
                continue;
            fit(tabs, shownText(tabs->tabText(i), true), tabs->fontMetrics(),
                QSize(r.width() - space, r.height()));
        }
    }

    void checkHeader(QHeaderView *header) {
        if (!header->model())
            return;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const bool horizontal = header->orientation() == Qt::Horizontal;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || header->sectionSize(i) <= 0)
                continue;
            const QString text =
                header->model()->headerData(i, header->orientation(), Qt::DisplayRole).toString();
            // A section's size is its width in a horizontal header and its height in a vertical
            // one; the other dimension comes from the header. A horizontal section of 80 with a
            // margin of 4 leaves 72 for the text.
            const QSize room = horizontal
                                   ? QSize(header->sectionSize(i) - 2 * margin, header->height())
                                   : QSize(header->width() - 2 * margin, header->sectionSize(i));
            fit(header, text, header->fontMetrics(), room);
        }
    }

    void checkCells(QAbstractItemView *view) {
        QAbstractItemModel *model = view->model();
        if (!model)
            return;
        // The horizontal space an item's text keeps from the cell's edge, taken off on both sides
        // below.
        const int margin =
            view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        auto *table = qobject_cast<QTableView *>(view);
        // Without a parent index the counts cover top-level rows, so the nested rows of a tree are
        // not visited.
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int col = 0; col < model->columnCount(); ++col) {
                const QModelIndex index = model->index(row, col);
                // A widget set on a cell covers it and is measured by itself, being a descendant
                // of the window.
                if (view->indexWidget(index))
                    continue;
                if (table && (table->isColumnHidden(col) || table->isRowHidden(row) ||
                              (table->rowSpan(row, col) == 0)))
                    continue;
                const QRect r = view->visualRect(index);
                if (r.isEmpty())
                    continue;
                const QString text = index.data(Qt::DisplayRole).toString();
                QFontMetrics fm = view->fontMetrics();
                // A cell may carry its own font, such as a bold one, whose text is wider than the
                // view's font would give.
                if (const QVariant font = index.data(Qt::FontRole); font.isValid())
                    fm = QFontMetrics(font.value<QFont>());
                int decoration = 0;
                // A check mark or icon takes room beside the text: the icon width plus 4, or 20 if
                // the view has no icon size set. A 100-pixel cell with a margin of 3 and a
                // 16-pixel icon leaves 100 - 6 - 20 = 74.
                if (index.data(Qt::CheckStateRole).isValid() ||
                    !index.data(Qt::DecorationRole).isNull())
                    decoration = view->iconSize().isValid() ? view->iconSize().width() + 4 : 20;
                fit(view, text, fm, QSize(r.width() - 2 * margin - decoration, r.height()));
            }
        }
    }

    // What one label draws, in its parent's coordinates. The pointer is not owned and is used only
    // within the pass that stored it.
    struct DrawnLabel {
        QLabel *label;
        QString text;
        QRect drawn;
    };
    QWidget *window_;
    QStringList cuts_;
    std::vector<DrawnLabel> drawnLabels_;
};

} // namespace

// Returns one line per distinct cut, or an empty list if all measured texts fit. The first pass
// takes the window as it stands, so the caller has to bring it into the wanted state and let its
// layouts settle beforehand.
QStringList CutTexts(QWidget *window) {
    Checker checker(window);
    checker.checkVisible();
    // Each page of a tab widget in turn, the current page given back afterwards.
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (!tabs->isVisibleTo(window) && tabs != window)
            continue;
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            // A disabled or hidden page cannot be opened by the operator, so its texts are not
            // checked.
            if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i))
                continue;
            // Switching emits currentChanged, so slots the window connects to it run during the
            // check. The same goes for the switch back below.
            tabs->setCurrentIndex(i);
            checker.checkVisible();
        }
        tabs->setCurrentIndex(current);
    }
    return checker.cuts();
}

} // namespace quenlo::ui::testing
