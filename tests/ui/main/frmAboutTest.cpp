// The about box: its texts, the USB note and the OK label.
#include "ui/main/frmAbout.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/forms/WidgetText.h"

#include "model/TextTable.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace quenlo::ui {
namespace {

// Title and language are set before each box is built, and a new box is made for each language, so
// the texts checked are the ones its constructor put there.
TEST(About, TextsInBothLanguages) {
    platform::Dialogs::setAppTitle(QStringLiteral("QUENLO"));
    for (const bool japanese : {false, true}) {
        model::setJapaneseMode(japanese);
        auto *box = new frmAbout;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Information"));
        EXPECT_EQ(box->lblTitle[0]->text(), QStringLiteral("QUENLO"));
        EXPECT_EQ(box->lblTitle[1]->text(), QStringLiteral("QUENLO"));
        EXPECT_EQ(box->lblVersion->text(), QStringLiteral("Ver.4.01"));
        EXPECT_EQ(box->Label2->text(), QStringLiteral("for Windows 95/98/Me/NT/2000/XP/Vista"));
        EXPECT_EQ(box->Label4->text(), japanese ? QStringLiteral("Japanese version ")
                                                : QStringLiteral("English version "));
        EXPECT_EQ(box->LabelUSB->text(), QStringLiteral("USB Driver is not loaded."));
        EXPECT_EQ(frmAbout::DescriptionText(),
                  japanese ? QStringLiteral("光学・機械系の試験台で自動計測を行います。\r\n")
                           : QStringLiteral("Automated measurement on optical and mechanical "
                                            "test benches.\r\n"));
        // The description ends in a carriage return and line feed, so the label is compared with
        // the text as converted for widgets, not with the raw string.
        EXPECT_EQ(box->lblDescription->text(), platform::toWidgetText(frmAbout::DescriptionText()));
        delete box;
    }
    // The language mode outlives the test; later tests expect to begin in English.
    model::setJapaneseMode(false);
}

TEST(About, UsbNoteShowsWhileTheLibraryIsNotConnected) {
    // Nothing has connected the library in this test.
    auto *box = new frmAbout;
    // The box is never shown here, so isVisible() would be false whatever the note's state;
    // isVisibleTo() reads the note's own setting.
    EXPECT_TRUE(box->LabelUSB->isVisibleTo(box));
    delete box;
}

TEST(About, TheOkLabelClosesAndUnloadsTheBox) {
    // There is no delete at the end: closing must make the box delete itself, and the QPointer
    // turning null proves it.
    QPointer<frmAbout> box = new frmAbout;
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    // A click on another label must leave the box open.
    QTest::mouseClick(box->lblVersion, Qt::LeftButton);
    EXPECT_TRUE(box->isVisible());
    QTest::mouseClick(box->Label1, Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    // Carries out the deferred deletion at once, without returning to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

} // namespace
} // namespace quenlo::ui
