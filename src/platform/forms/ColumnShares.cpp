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
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Resize && list_->viewport()->isVisible()) {
            applyShares(list_, shares_);
            deleteLater();
        }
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
