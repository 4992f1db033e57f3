/*
 * Checks the file chooser's rules on the model alone, without a window. Start opens the folder and
 * gives the proposed name, and Accept then decides on a row or a typed name depending on which
 * control has the focus. Accept returns true only when a file is chosen; opening a folder, a
 * refused name and a cancelled question all give false. The scripted message boxes supply the
 * user's answers and record what was shown, so each test can compare both the result and the
 * questions asked.
 */
#include "shell/dialogs/MFileChooserModel.h"

#include "tests/shell/dialogs/ChooserFolder.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

using Mode = MFileChooserModel::Mode;
using Focus = MFileChooserModel::Focus;
using FileChooser = ChooserFolder;

constexpr int kCancel = 2;
// Boxes in the form ScriptedMessageBoxes records them. In these texts the last part is 1 for a
// question that can be cancelled and 0 for a plain message.
constexpr const char* kAskOverwrite = "<default>|Такая директория уже есть, продолжить?|1";
constexpr const char* kEmptyName = "Сведения|Имя не может быть пустым!!|0";
constexpr const char* kForbiddenName = "<default>|Имя не может содержать символы \\/:*?\"<>| !|0";

TEST(FileChooserSizes, TextPerRange)
{
    // The bounds are uneven: 1024 still counts as bytes, while 1048576 is already "m". 1048575 /
    // 1024 rounds to 1024.0, which makes the text wider than the others. 10240000 / 1048576 would
    // round to 9.8, so the expected "10.0 m" pins a smaller divisor for "m".
    const std::pair<DWORD, const char*> rows[] = {
        {0, "    0 b"},        {1024, " 1024 b"},   {1025, " 1.0 k"},     {10240, "10.0 k"},
        {1048575, "1024.0 k"}, {1048576, " 1.0 m"}, {10240000, "10.0 m"},
    };
    for (const auto& [size, text] : rows)
        EXPECT_EQ(Utf8(MFileChooserModel::FormatSize(size)), text) << size;
}

TEST_F(FileChooser, ListsFoldersThenFilesWithoutHiddenOnes)
{
    MFileChooserModel chooser(Mode::Open, u"\\chooser\\", 0);
    chooser.Start();
    // Folders come first, then files, each group by name. A folder's path ends in a backslash and
    // its size is empty; the ".." row carries the parent's path.
    EXPECT_EQ(Rows(chooser), (std::vector<std::string>{
                                 "..|\\||0",
                                 "a-dir|\\chooser\\a-dir\\||0",
                                 "b-dir|\\chooser\\b-dir\\||0",
                                 "big.bin|\\chooser\\big.bin|300.0 k|1",
                                 "m.bin|\\chooser\\m.bin| 2.0 k|2",
                                 "z.txt|\\chooser\\z.txt|   10 b|3",
                             }));
    chooser.ListFolder(u"\\");
    // rfind with position 0 looks only at the start of the text, so 0 would mean that the row
    // begins with "..|". Other entries may stand in the root, so the test asks only for the first
    // row and for "chooser".
    EXPECT_NE(Rows(chooser).at(0).rfind("..|", 0), 0u) << "the root has no parent row";
    EXPECT_GE(RowNamed(chooser, u"chooser"), 0);
}

TEST_F(FileChooser, OpenModeNavigatesAndChoosesAFile)
{
    ScriptedMessageBoxes boxes;
    MFileChooserModel chooser(Mode::Open, u"\\chooser\\z.txt", 0);
    chooser.Start();
    ASSERT_EQ(Utf8(chooser.GetCurrentPath()), "\\chooser\\");
    CString name;
    EXPECT_FALSE(chooser.Accept(-1, Focus::List, name)) << "no row: nothing happens";
    EXPECT_EQ(Utf8(chooser.GetCurrentPath()), "\\chooser\\");
    EXPECT_FALSE(chooser.Accept(RowNamed(chooser, u"a-dir"), Focus::List, name));
    EXPECT_EQ(Utf8(chooser.GetCurrentPath()), "\\chooser\\a-dir\\");
    EXPECT_EQ(Rows(chooser), (std::vector<std::string>{"..|\\chooser\\||0"}));
    // Row 0 of a-dir is "..", whose path is \chooser\, so accepting it goes up.
    EXPECT_FALSE(chooser.Accept(0, Focus::List, name));
    EXPECT_EQ(Utf8(chooser.GetCurrentPath()), "\\chooser\\");

    ASSERT_TRUE(chooser.Accept(RowNamed(chooser, u"big.bin"), Focus::List, name))
        << "no size warning asked for";
    CString chosen;
    chooser.GetResultPath(chosen);
    EXPECT_EQ(Utf8(chosen), "\\chooser\\big.bin");
    EXPECT_TRUE(boxes.Shown().empty());

    // a bare name starts in the folder of the last choice
    MFileChooserModel next(Mode::Save, u"new.txt", 0);
    // The two choosers are separate objects, so the folder is remembered outside them. This part
    // has to follow the accepted choice above.
    EXPECT_EQ(Utf8(next.Start()), "new.txt");
    EXPECT_EQ(Utf8(next.GetCurrentPath()), "\\chooser\\");
}

TEST_F(FileChooser, LargeUploadIsAskedAbout)
{
    for (const int answer : {kCancel, kMessageBoxAnswerOk})
    {
        // New boxes for each pass give it one answer and an empty record.
        ScriptedMessageBoxes boxes({answer});
        // The last argument switches the size question on: with 1 big.bin is asked about, with 0
        // in the test above it was not.
        MFileChooserModel chooser(Mode::Open, u"\\chooser\\", 1);
        chooser.Start();
        CString name;
        EXPECT_TRUE(chooser.Accept(RowNamed(chooser, u"m.bin"), Focus::List, name)) << "small: not asked";
        EXPECT_EQ(chooser.Accept(RowNamed(chooser, u"big.bin"), Focus::List, name),
                  answer == kMessageBoxAnswerOk);
        // m.bin was accepted just before on the same chooser, so the empty result after a cancel
        // shows that a refused Accept also drops the earlier choice.
        EXPECT_EQ(Utf8(chooser.GetResult()), answer == kCancel ? "" : "\\chooser\\big.bin");
        EXPECT_EQ(boxes.Shown(), (std::vector<std::string>{"Сведения|Файл больше 300k, продолжить?|1"}));
    }
}

TEST_F(FileChooser, SaveModeChecksTheTypedName)
{
    // One typed name with the scripted answer, the path expected and the boxes expected. An answer
    // of 0 stands where no question is expected.
    struct Row
    {
        const WCHAR* typed;
        int answer;
        const char* result; // nullptr: refused
        std::vector<std::string> shown;
    };
    const Row rows[] = {
        {u"  new.txt ", 0, "\\chooser\\new.txt", {}},
        {u"", 0, nullptr, {kEmptyName}},
        {u"  ", 0, nullptr, {kEmptyName}},
        {u".", 0, nullptr, {kEmptyName}},
        {u"..", 0, nullptr, {kEmptyName}},
        {u"a:b", 0, nullptr, {kForbiddenName}},
        {u"..\\up.txt", 0, nullptr, {kForbiddenName}},
        {u"a/b", 0, nullptr, {kForbiddenName}},
        {u"Z.TXT", kCancel, nullptr, {kAskOverwrite}},
        {u"Z.TXT", kMessageBoxAnswerOk, "\\chooser\\Z.TXT", {kAskOverwrite}},
        // hidden entries are not listed, but writing over them is asked about as well
        {u"secret.txt", kCancel, nullptr, {kAskOverwrite}},
        {u".profile", kCancel, nullptr, {kAskOverwrite}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.typed)));
        ScriptedMessageBoxes boxes({row.answer});
        MFileChooserModel chooser(Mode::Save, u"\\chooser\\proposed.txt", 0);
        ASSERT_EQ(Utf8(chooser.Start()), "proposed.txt");
        CString typed = row.typed;
        // Row -1 does no harm here: with the focus in the name edit the typed text decides, not
        // the row.
        EXPECT_EQ(chooser.Accept(-1, Focus::NameEdit, typed), row.result != nullptr);
        EXPECT_EQ(Utf8(chooser.GetResult()), row.result ? row.result : "");
        EXPECT_EQ(boxes.Shown(), row.shown);
    }
}

TEST_F(FileChooser, SaveModeListRowsOpenFoldersAndAskBeforeOverwriting)
{
    // The answers are used in order: Cancel for the first try on z.txt, OK for the second. Opening
    // folders asks nothing and uses none.
    ScriptedMessageBoxes boxes({kCancel, kMessageBoxAnswerOk});
    MFileChooserModel chooser(Mode::Save, u"\\chooser\\proposed.txt", 0);
    CString typed = chooser.Start();
    EXPECT_FALSE(chooser.Accept(RowNamed(chooser, u"b-dir"), Focus::List, typed));
    EXPECT_EQ(Utf8(chooser.GetCurrentPath()), "\\chooser\\b-dir\\");
    EXPECT_FALSE(chooser.Accept(0, Focus::List, typed));
    EXPECT_FALSE(chooser.Accept(RowNamed(chooser, u"z.txt"), Focus::List, typed)) << "cancelled";
    // Picking a file row in save mode copies its name into the caller's text, even when the
    // overwrite question is then cancelled.
    EXPECT_EQ(Utf8(typed), "z.txt");
    EXPECT_TRUE(chooser.Accept(RowNamed(chooser, u"z.txt"), Focus::List, typed));
    EXPECT_EQ(Utf8(chooser.GetResult()), "\\chooser\\z.txt");
    EXPECT_EQ(boxes.Shown(), (std::vector<std::string>{kAskOverwrite, kAskOverwrite}));

    CString none = u"x.txt";
    // "x.txt" would be a good name, so only the missing focus can be the reason for the refusal.
    EXPECT_FALSE(chooser.Accept(-1, Focus::None, none)) << "no focus: nothing";
}

} // namespace
} // namespace tovix::test
