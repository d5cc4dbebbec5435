// Reading the list of vendor and product ids that mark a USB device as a stage controller.
#include "wzusb/MatchList.h"

#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>

namespace quenlo::wzusb {

namespace {

// Holds just the fields these tests compare. The defaulted operator== lets EXPECT_EQ check whole
// vectors at once, order and length included.
struct Entry {
    uint16_t vendor;
    uint16_t product;
    int interfaceNumber;
    bool operator==(const Entry &) const = default;
};

// Keeps the order and any duplicates, so a list parsed in the wrong order fails too.
std::vector<Entry> entries(const std::vector<MatchEntry> &list) {
    std::vector<Entry> out;
    for (const MatchEntry &e : list)
        out.push_back({e.vendor, e.product, e.interfaceNumber});
    return out;
}

TEST(MatchList, Parse) {
    struct Case {
        const char *name;
        const char *text;
        std::vector<Entry> expected;
    };
    // An interface number of -1 stands for an entry that names none, which is why a written "-1"
    // must be refused. In the malformed row, seven entries drop out: "12345", for example, needs
    // more than 16 bits.
    const Case cases[] = {
        {"one entry in hexadecimal, any letter case", "0A1b:2C3d", {{0x0a1b, 0x2c3d, -1}}},
        {"an interface number in decimal", "0a1b:2c3d:12", {{0x0a1b, 0x2c3d, 12}}},
        {"commas and blanks separate entries",
         "1:2, 3:4 ,5:6:0",
         {{1, 2, -1}, {3, 4, -1}, {5, 6, 0}}},
        {"lines with comments and CR LF ends",
         "# stage controllers\r\n0a1b:2c3d  # first\r\n\r\n0a1b:2c3e:1\r\n",
         {{0x0a1b, 0x2c3d, -1}, {0x0a1b, 0x2c3e, 1}}},
        {"malformed entries are skipped, the rest kept",
         "zz:01 12345:1 1: :2 1:2:x 1:2:256 1:2:-1 0a1b:2c3d",
         {{0x0a1b, 0x2c3d, -1}}},
        {"nothing", "  \n# only a comment\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entries(parseMatchList(c.text)), c.expected);
    }
}

TEST(MatchList, TheEnvironmentVariableReplacesTheFileBesideTheLibrary) {
    // The library reads the file from its own folder, the build's bin folder.
    const QString conf = QStringLiteral(QUENLO_BINARY_DIR "/bin/wzusb.conf");
    // The test writes this file and removes it at the end, so one already there would be lost.
    if (QFile::exists(conf))
        GTEST_SKIP() << "a wzusb.conf of the bench is in the way";
    // A null array means the variable was not set, which differs from set but empty. The restore
    // at the end relies on this.
    const QByteArray saved = qgetenv("QUENLO_USB_MATCH");

    qunsetenv("QUENLO_USB_MATCH");
    EXPECT_TRUE(loadMatchList().empty()) << "nothing is a controller by default";

    QFile file(conf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# controllers on this bench\n1234:5678\n");
    file.close();
    EXPECT_EQ(entries(loadMatchList()), (std::vector<Entry>{{0x1234, 0x5678, -1}}));
    // The file is still there, so getting only the abcd entry shows that the variable replaces the
    // file's entries and is not merged with them.
    qputenv("QUENLO_USB_MATCH", "abcd:0001:2");
    EXPECT_EQ(entries(loadMatchList()), (std::vector<Entry>{{0xabcd, 0x0001, 2}}));
    file.remove();

    if (saved.isNull())
        qunsetenv("QUENLO_USB_MATCH");
    else
        qputenv("QUENLO_USB_MATCH", saved);
}

} // namespace

} // namespace quenlo::wzusb
