// Qt's own texts, dates and sizes in the program's language: the file dialog's list.
#include "platform/forms/QtLanguage.h"
#include "platform/dialogs/Dialogs.h"
#include "support/When.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace quenlo::platform {
namespace {

// The tests switch Qt's language and read the result where a user would see it, in the rows of an
// open file dialog. A helper opens the dialog on a folder, copies its list while it is shown and
// cancels it, and the test compares folder type, date and size with what QLocale gives for the
// same values.
struct ListRow {
    QString size, type, date;
};

// The rows of the file dialog's detailed list for the folder it opens in, read while the
// dialog is shown; the dialog is then cancelled.
std::map<QString, ListRow> fileListOf(const QString &folder) {
    std::map<QString, ListRow> rows;
    // GetOpenFileName blocks until the dialog closes, so the reading and the cancelling have to be
    // arranged before that call.
    testing::When shown(
        [] {
            const auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            return d && d->isVisible();
        },
        [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // The list is found by the object name it has inside Qt's own file dialog.
            auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            const QAbstractItemModel *model = list->model();
            // The file model fills in the background, so the rows are read only after both
            // entries, the subfolder and the file, have arrived.
            EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(list->rootIndex()) == 2; }));
            for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
                const auto text = [&](int column) {
                    return model->index(r, column, list->rootIndex()).data().toString();
                };
                // Column 0, the name, becomes the key; columns 1 to 3 are size, type and date.
                rows[text(0)] = {text(1), text(2), text(3)};
            }
            dialog->reject();
        });
    EXPECT_TRUE(
        Dialogs::GetOpenFileName(QStringLiteral("Open"), folder + QStringLiteral("/"), QString())
            .isEmpty());
    // Without this, a watcher that never ran would go unnoticed and return an empty map.
    EXPECT_TRUE(shown.done());
    return rows;
}

TEST(QtLanguage, TheFileListSpeaksTheProgramsLanguage) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QFile file(dir.filePath(QStringLiteral("data.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    file.close();
    // Read after the file is closed, when its 2048 bytes are written out and the time no longer
    // changes.
    const QDateTime modified = QFileInfo(file).lastModified();

    struct Case {
        bool japanese;
        QLocale locale;
        QString folder;
    };
    const Case cases[] = {{true, QLocale(QLocale::Japanese, QLocale::Japan), "フォルダ"},
                          {false, QLocale::system(), "Folder"}};
    // Both languages are switched within one process, so the second round also shows that the
    // Japanese texts and formats are fully replaced.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.japanese ? "Japanese" : "English");
        EXPECT_TRUE(SetQtLanguage(c.japanese));
        EXPECT_EQ(QLocale().language(), c.locale.language());
        const auto rows = fileListOf(dir.path());
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows.at("sub").type, c.folder);
        EXPECT_EQ(rows.at("data.txt").date, c.locale.toString(modified, QLocale::ShortFormat));
        EXPECT_EQ(rows.at("data.txt").size, c.locale.formattedDataSize(2048));
    }
    EXPECT_NE(QLocale(QLocale::Japanese).toString(modified, QLocale::ShortFormat),
              QLocale::system().toString(modified, QLocale::ShortFormat))
        << "the dates tell the languages apart";
}

} // namespace
} // namespace quenlo::platform
