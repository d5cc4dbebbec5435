// Column widths from shares of the list's width.
#include "platform/forms/ColumnShares.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeView>

#include <cmath>
#include <numeric>
#include <vector>

namespace quenlo::platform {

namespace {

void applyShares(QTreeView *list, const std::vector<double> &shares) {
    const int w = list->viewport()->width();
    const double sum = std::accumulate(shares.begin(), shares.end(), 0.0);
    if (sum <= 0)
        return;
    int used = 0;
    for (size_t c = 0; c < shares.size(); ++c) {
        // The last column takes what rounding left, so the widths add up to the list.
        const int width = c + 1 == shares.size() ? w - used : int(std::lround(w * shares[c] / sum));
        list->setColumnWidth(int(c), width);
        used += width;
    }
}

class FirstShownSizer : public QObject {
public:
    FirstShownSizer(QTreeView *list, std::vector<double> shares)
        : QObject(list), list_(list), shares_(std::move(shares)) {
        list->viewport()->installEventFilter(this);
    }

protected:
    // A list laid out at its size while its page was hidden is shown without a resize: its
    // showing sizes the columns. A resize that follows the showing (a page laid out only then)
    // sizes them once more, at the size that stays.
    bool eventFilter(QObject *, QEvent *event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Resize) || !list_->viewport()->isVisible())
            return false;
        applyShares(list_, shares_);
        if (type == QEvent::Resize)
            deleteLater();
        return false;
    }

private:
    QTreeView *list_;
    std::vector<double> shares_;
};

} // namespace

void setColumnShares(QTreeView *list, std::initializer_list<double> shares) {
    std::vector<double> v(shares);
    list->header()->setStretchLastSection(false);
    applyShares(list, v);
    if (!list->viewport()->isVisible())
        new FirstShownSizer(list, std::move(v));
}

} // namespace quenlo::platform
