// The error choice and the abort question of a spreadsheet-instructed run in each kind of
// plan, answered through the scripted dialog service.
#include "measure/ExcelRunExchange.h"

#include "RecordingRunViews.h"
#include "model/Plan.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "view/PlanCommands.h"

#include <gtest/gtest.h>

namespace quenlo::measure {
namespace {

using platform::MsgResult;

// Calls DispErrSelect and ConfirmAbort with queued dialog answers, then compares the returned code
// or flag, the messages shown and their buttons. The scripted responder hands out answers in queue
// order, so each is queued before the call that uses it. The plan and its error-display switch are
// global, so both tests set them before the calls and clear the plan at the end. The second test
// also watches the progress window.
TEST(ExcelRunExchange, ErrorChoiceFollowsPlanKindAndSwitch) {
    struct Case {
        short type;
        bool dispErr;
        MsgResult answer;
        short choice;
        bool abortAnswer;
        size_t shown; // messages shown by the two calls together
    };
    // For type 1 with the switch on, Abort, Retry and Ignore give 3, 4 and 5. With it off, the
    // result is 5 and nothing is shown. Type 2 shows both messages yet still gives 5 and false;
    // type 0 gives 0 silently even with the switch on.
    const Case cases[] = {
        {1, true, MsgResult::Abort, 3, true, 2},  {1, true, MsgResult::Retry, 4, true, 2},
        {1, true, MsgResult::Ignore, 5, true, 2}, {1, false, MsgResult::Abort, 5, false, 0},
        {2, true, MsgResult::OK, 5, false, 2},    {0, true, MsgResult::Abort, 0, false, 0},
    };
    model::setJapaneseMode(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type * 10 + c.dispErr);
        platform::ScriptedResponder responder;
        view::ClearPlan();
        model::Plan().Type = c.type;
        model::PlanDispErrFlg() = c.dispErr;
        responder.queueAnswer(c.answer);
        // This second answer is for ConfirmAbort.
        responder.queueAnswer(c.type == 1 ? MsgResult::Yes : MsgResult::OK);
        EXPECT_EQ(DispErrSelect(QStringLiteral("E")), c.choice);
        EXPECT_EQ(ConfirmAbort(QStringLiteral("E")), c.abortAnswer);
        EXPECT_EQ(responder.messages().size(), c.shown);
        if (c.type == 1 && c.dispErr) {
            EXPECT_EQ(responder.messages()[0].text,
                      QStringLiteral("E\r\n\r\n[中止]　 …計測を中断します\r\n"
                                     "[再試行]…現在行を再試行します\r\n"
                                     "[無視]　 …エラーを無視して計測を続けます"));
            EXPECT_EQ(responder.messages()[0].buttons, platform::MsgButtons::AbortRetryIgnore);
            EXPECT_EQ(responder.messages()[1].text, QStringLiteral("E\r\n計測を中断しますか？"));
        }
    }
    view::ClearPlan();
    model::PlanDispErrFlg() = true;
}

TEST(ExcelRunExchange, QuestionsComeOverTheProgressWindow) {
    platform::ScriptedResponder responder;
    view::ClearPlan();
    model::Plan().Type = 1;
    model::PlanDispErrFlg() = true;
    testing::RecordingRunViews windows;
    OpenProgress();
    for (const bool choice : {true, false}) {
        SCOPED_TRACE(choice ? "error choice" : "abort question");
        // Hidden first, so the window can be visible below only if the question call brought it
        // back.
        Progress()->closeForMessage(); // as an earlier error message does
        responder.queueAnswer(choice ? MsgResult::Ignore : MsgResult::No);
        if (choice)
            DispErrSelect(QStringLiteral("E"));
        else
            ConfirmAbort(QStringLiteral("E"));
        EXPECT_TRUE(windows.window.visible);
    }
    CloseProgress();
    view::ClearPlan();
}

} // namespace
} // namespace quenlo::measure
