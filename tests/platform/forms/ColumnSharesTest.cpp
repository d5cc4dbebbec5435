// Column widths as shares of a list's width, for lists on pages that are not shown yet.
#include "platform/forms/ColumnShares.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quenlo::platform {
namespace {

int columnsTotal(const QTreeWidget &list) {
    int sum = 0;
    for (int c = 0; c < list.columnCount(); ++c)
        sum += list.columnWidth(c);
    return sum;
}

// A list on the second page of a stack, its columns shared out before the page is shown.
struct StackedList {
    QWidget window;
    QStackedWidget *stack = new QStackedWidget(&window);
    QWidget *page = new QWidget;
    QTreeWidget *list = new QTreeWidget(page);

    StackedList() {
        (new QVBoxLayout(&window))->addWidget(stack);
        (new QVBoxLayout(page))->addWidget(list);
        stack->addWidget(new QWidget);
        stack->addWidget(page);
        list->setColumnCount(5);
        window.resize(700, 400);
        window.show();
        QApplication::processEvents();
        setColumnShares(list, {3, 2, 1.5, 2, 1.5});
    }
};

TEST(ColumnShares, AListLaidOutWhileHiddenIsSizedWhenShown) {
    StackedList s;
    // The page takes its place and lays out its list while hidden: the list learns its size
    // as it is shown, before it counts as visible, and no resize follows.
    s.page->setGeometry(s.stack->rect());
    s.page->layout()->activate();
    s.stack->setCurrentIndex(1);
    QApplication::processEvents();
    const int width = s.list->viewport()->width();
    EXPECT_GT(width, 500);
    EXPECT_NEAR(columnsTotal(*s.list), width, 3);
    EXPECT_NEAR(s.list->columnWidth(0), 3 * width / 10, 1);
}

} // namespace
} // namespace quenlo::platform
