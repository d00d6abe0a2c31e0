#include "platform/host/edit_buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/unit/test_text.h"

namespace {

using host::EditBuffer;

// U+1F600 as a surrogate pair, to check that no edit or wrap splits it.
constexpr char16_t SMILE[] = u"\xD83D\xDE00";

std::u16string Text(const EditBuffer& buffer) { return std::u16string(buffer.Text()); }

std::vector<std::u16string> Lines(const EditBuffer& buffer) {
    std::vector<std::u16string> lines;
    for (int line = 0; line < buffer.LineCount(); ++line) {
        lines.emplace_back(buffer.Line(line));
    }
    return lines;
}

class EditBufferTest : public ::testing::Test {
protected:
    // Large: a fixed store of the full limit, so it lives on the heap.
    std::unique_ptr<EditBuffer> buffer = std::make_unique<EditBuffer>();

    void Load(std::u16string_view text, int width = 80, int rows = 10) {
        buffer->SetViewSize(width, rows);
        buffer->SetText(text);
    }
};

TEST_F(EditBufferTest, SelectionIsClampedAsTheControlDoes) {
    struct Case {
        std::int32_t start, end;
        std::size_t selectionStart, selectionEnd, caret;
    };
    const Case cases[] = {
        {1, 3, 1, 3, 3},
        {3, 1, 1, 3, 1},
        {0, -1, 0, 5, 5},
        {2, 99, 2, 5, 5},
        {99, 99, 5, 5, 5},
        {99, 0, 0, 5, 0},
        {4, 4, 4, 4, 4},
        // no selection: stays at the caret of the (1, 2) set up below
        {-1, 0, 2, 2, 2},
        // any other negative start is past the end
        {-2, 3, 3, 5, 3},
    };
    for (const Case& c : cases) {
        Load(u"hello");
        buffer->SetSelection(1, 2);
        buffer->SetSelection(c.start, c.end);
        EXPECT_EQ(buffer->SelectionStart(), c.selectionStart) << c.start << "," << c.end;
        EXPECT_EQ(buffer->SelectionEnd(), c.selectionEnd) << c.start << "," << c.end;
        EXPECT_EQ(buffer->Caret(), c.caret) << c.start << "," << c.end;
    }
}

TEST_F(EditBufferTest, ReplaceSelectionPutsTheCaretAfterTheNewText) {
    struct Case {
        std::u16string text;
        std::int32_t start, end;
        std::u16string insert, expected;
        std::size_t caret;
        bool changed;
    };
    const Case cases[] = {
        {u"", 0, 0, u"abc", u"abc", 3, true},       {u"hello", 5, 5, u" world", u"hello world", 11, true},
        {u"hello", 0, 0, u">", u">hello", 1, true}, {u"hello", 1, 4, u"EL", u"hELo", 3, true},
        {u"hello", 4, 1, u"", u"ho", 1, true},      {u"hello", 0, -1, u"bye", u"bye", 3, true},
        {u"hello", 2, 2, u"", u"hello", 2, false},
    };
    for (const Case& c : cases) {
        Load(c.text);
        buffer->SetSelection(c.start, c.end);
        const EditBuffer::ReplaceResult result = buffer->ReplaceSelection(c.insert);
        EXPECT_EQ(Text(*buffer), c.expected);
        EXPECT_EQ(buffer->Caret(), c.caret);
        EXPECT_FALSE(buffer->HasSelection());
        EXPECT_EQ(result.changed, c.changed);
        EXPECT_FALSE(result.truncated);
    }
}

TEST_F(EditBufferTest, ReplaceInsertsOnlyWhatFitsUnderTheLimit) {
    struct Case {
        std::size_t limit;
        std::u16string text;
        std::int32_t start, end;
        std::u16string insert, expected;
        bool changed, truncated;
    };
    const Case cases[] = {
        {10, u"12345678", 8, 8, u"abcd", u"12345678ab", true, true},
        {10, u"1234567890", 10, 10, u"abcd", u"1234567890", false, true},     // full: nothing goes in
        {10, u"1234567890", 0, 2, u"abcd", u"ab34567890", true, true},        // the selection makes room
        {3, u"ab", 2, 2, SMILE, u"ab", false, true},                          // half a pair is not inserted
        {4, u"ab", 2, 2, SMILE, std::u16string(u"ab") + SMILE, true, false},  // exactly full
        {0, u"", 0, 0, u"x", u"x", true, false},                              // 0 means the full limit
    };
    for (const Case& c : cases) {
        Load(c.text);
        buffer->SetLimit(c.limit);
        buffer->SetSelection(c.start, c.end);
        const EditBuffer::ReplaceResult result = buffer->ReplaceSelection(c.insert);
        EXPECT_EQ(Text(*buffer), c.expected);
        EXPECT_EQ(result.changed, c.changed);
        EXPECT_EQ(result.truncated, c.truncated);
        EXPECT_EQ(buffer->Caret(), buffer->SelectionEnd());
    }
}

TEST_F(EditBufferTest, SetTextIgnoresTheLimitButNeverStoresMoreThanTheCapacity) {
    buffer->SetLimit(5);
    buffer->SetText(u"1234567890");
    EXPECT_EQ(buffer->Length(), 10u);
    EXPECT_EQ(buffer->Room(), 0u);
    EXPECT_EQ(buffer->Caret(), 0u);

    const std::u16string huge(EditBuffer::CAPACITY + 5, u'x');
    buffer->SetText(huge);
    EXPECT_EQ(buffer->Length(), EditBuffer::CAPACITY);
    EXPECT_EQ(buffer->Caret(), 0u);

    // A pair across the capacity is dropped whole.
    std::u16string pairAtEdge(EditBuffer::CAPACITY - 1, u'x');
    pairAtEdge += SMILE;
    buffer->SetText(pairAtEdge);
    EXPECT_EQ(buffer->Length(), EditBuffer::CAPACITY - 1);
}

TEST_F(EditBufferTest, LinesWrapAtSpacesThenHardAtTheWidth) {
    const std::u16string smileLine = std::u16string(u"a") + SMILE;
    struct Case {
        std::u16string text;
        int width;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {u"", 5, {u""}},
        {u"abc", 5, {u"abc"}},
        {u"abcde", 5, {u"abcde"}},
        {u"hello world", 5, {u"hello", u"world"}},  // the breaking space stands just past the width
        {u"hello world", 8, {u"hello", u"world"}},
        {u"ab cdefgh", 4, {u"ab", u"cdef", u"gh"}},
        {u"abcdefgh", 3, {u"abc", u"def", u"gh"}},
        {u" battery level : 80%", 12, {u" battery", u"level : 80%"}},
        {u"a\n\nb\n", 5, {u"a", u"", u"b", u""}},
        {u"abcde\nf", 5, {u"abcde", u"f"}},
        {u"a  b", 1, {u"a", u" ", u"b"}},
        {smileLine + u"b", 2, {smileLine, u"b"}},  // a pair takes one cell
        {u"xy", 0, {u"x", u"y"}},                  // a width below 1 counts as 1
    };
    for (const Case& c : cases) {
        Load(c.text, c.width);
        EXPECT_EQ(Lines(*buffer), c.lines) << "width " << c.width;
    }
}

TEST_F(EditBufferTest, WideCharactersTakeTwoCellsAndNeverStraddleTheWidth) {
    const std::u16string wide = u"\u6F22";
    const std::u16string smile = SMILE;
    struct Case {
        std::u16string text;
        int width;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {wide + wide + wide, 4, {wide + wide, wide}},
        {u"a" + wide + wide, 4, {u"a" + wide, wide}},      // the second would take cells 4 and 5
        {u"ab" + smile + u"c", 4, {u"ab" + smile, u"c"}},  // a pair is one character of two cells
        {u"ab " + wide + wide, 4, {u"ab", wide + wide}},
        {wide + u"x", 1, {wide, u"x"}},  // wider than the line: alone on it
    };
    for (const Case& c : cases) {
        buffer->SetViewSize(c.width, 10, false, TwoCellsForWide);
        buffer->SetText(c.text);
        EXPECT_EQ(Lines(*buffer), c.lines) << Narrow(c.text) << " at " << c.width;
    }

    // Columns count cells; Up and Down keep the column, or stop before the character that covers it.
    buffer->SetViewSize(10, 10, false, TwoCellsForWide);
    buffer->SetText(u"abcde\n" + wide + wide + u"x");
    const struct {
        std::size_t position;
        int column;
    } columns[] = {{7, 2}, {8, 4}, {9, 5}};
    for (const auto& c : columns) {
        EXPECT_EQ(buffer->ColumnOf(c.position), c.column) << c.position;
    }
    buffer->SetSelection(3, 3);
    buffer->MoveDown();
    EXPECT_EQ(buffer->Caret(), 7u) << "column 3 is inside the second wide character";
    buffer->MoveRight();
    buffer->MoveUp();
    EXPECT_EQ(buffer->Caret(), 4u);

    buffer->SetViewSize(4, 10, false, host::OneCell);  // a new rule re-wraps
    EXPECT_EQ(Lines(*buffer), (std::vector<std::u16string>{u"abcd", u"e", wide + wide + u"x"}));
}

TEST_F(EditBufferTest, EditsRewrapLikeAFreshText) {
    Load(u"the battery is full and i think we are going to last 3 days\nsecond line here", 9);
    auto fresh = std::make_unique<EditBuffer>();
    fresh->SetViewSize(9, 10);
    const struct {
        std::int32_t start, end;
        std::u16string insert;
    } edits[] = {
        {4, 4, u"xxxxxxxxxxxxx"},
        {0, 3, u""},
        {20, 40, u" "},
        {-1, 0, u"\n"},
        {5, 6, u"a b c d"},
        {0, -1, u"short"},
        {5, 5, u"\n\n long words in a row"},
        {0, -1, u"aaaa bbbbbbb"},
        {7, 10, u""},  // the shorter word moves back up a line
    };
    for (const auto& edit : edits) {
        buffer->SetSelection(edit.start, edit.end);
        buffer->ReplaceSelection(edit.insert);
        fresh->SetText(buffer->Text());
        EXPECT_EQ(Lines(*buffer), Lines(*fresh)) << "after inserting at " << edit.start;
    }
    buffer->SetViewSize(4, 10);
    fresh->SetViewSize(4, 10);
    EXPECT_EQ(Lines(*buffer), Lines(*fresh));

    // Every one-character edit at every place, at every width: words of each length, a wide
    // character, a paragraph's end.
    const std::u16string text = u"a bb ccc dddd eeeee \u6F22 ff\ng hhhhhhhhh i";
    for (int width = 1; width <= 9; ++width) {
        buffer->SetViewSize(width, 10, false, TwoCellsForWide);
        fresh->SetViewSize(width, 10, false, TwoCellsForWide);
        for (std::int32_t at = 0; at <= static_cast<std::int32_t>(text.size()); ++at) {
            for (const std::u16string edit : {u" ", u"x", u"\u6F22", u"\n", u""}) {
                buffer->SetText(text);
                buffer->SetSelection(at, edit.empty() ? at + 1 : at);
                buffer->ReplaceSelection(edit);
                fresh->SetText(buffer->Text());
                ASSERT_EQ(Lines(*buffer), Lines(*fresh)) << "width " << width << ", at " << at << ": " << Narrow(edit);
            }
        }
    }
}

// Keys: L R U D H(ome) E(nd) B(ackspace) X (Delete).
TEST_F(EditBufferTest, CaretKeysAndDeletion) {
    const std::u16string smileText = std::u16string(u"a") + SMILE + u"b";
    struct Case {
        std::u16string text;
        int width;
        std::int32_t anchor, caret;
        const char* keys;
        std::size_t expectedCaret;
        std::u16string expectedText;  // empty: unchanged
    };
    const Case cases[] = {
        {u"abc", 80, 3, 3, "LL", 1, {}},
        {u"abc", 80, 0, 0, "L", 0, {}},
        {u"abc", 80, 3, 3, "R", 3, {}},
        {u"abcd", 80, 1, 3, "L", 2, {}},  // a selection goes; the caret moves on from its own end
        {u"abcd", 80, 3, 1, "R", 2, {}},
        {u"a\r\nb", 80, 3, 3, "L", 1, {}},  // a CR LF is one step
        {u"a\r\nb", 80, 1, 1, "R", 3, {}},
        {u"a\r\nb", 80, 1, 1, "E", 1, {}},     // the end of a line is before its CR LF
        {u"ab\r\ncde", 80, 3, 3, "D", 6, {}},  // a caret inside a CR LF is at the CR
        {smileText, 80, 3, 3, "L", 1, {}},
        {smileText, 80, 1, 1, "R", 3, {}},
        {u"hello world", 5, 8, 8, "U", 2, {}},
        {u"hello world", 5, 2, 2, "D", 8, {}},
        {u"hello world", 5, 2, 2, "U", 2, {}},  // first line: stays
        {u"hello world", 5, 8, 8, "D", 8, {}},  // last line: stays
        {u"ab\nhello", 80, 8, 8, "U", 2, {}},   // a shorter line: its end
        {u"hello world", 5, 8, 8, "H", 6, {}},
        {u"hello world", 5, 8, 8, "E", 11, {}},
        {u"hello world", 5, 1, 1, "E", 5, {}},  // before the breaking space
        {u"abcdefgh", 3, 1, 1, "E", 2, {}},     // a hard break's end belongs to the next line
        {u"abcdefgh", 3, 4, 4, "U", 1, {}},
        {u"abcdefgh", 3, 2, 2, "D", 5, {}},
        {u"abcdefgh", 3, 7, 7, "U", 4, {}},
        {smileText, 80, 3, 3, "B", 1, u"ab"},
        {smileText, 80, 1, 1, "X", 1, u"ab"},
        {u"abc", 80, 0, 0, "B", 0, {}},
        {u"abc", 80, 3, 3, "X", 3, {}},
        {u"abcd", 80, 1, 3, "B", 1, u"ad"},
        {u"abcd", 80, 3, 1, "X", 1, u"ad"},
        {u"ab\ncd", 80, 3, 3, "B", 2, u"abcd"},
    };
    for (const Case& c : cases) {
        Load(c.text, c.width);
        buffer->SetSelection(c.anchor, c.caret);
        for (const char* key = c.keys; *key != 0; ++key) {
            switch (*key) {
                case 'L': buffer->MoveLeft(); break;
                case 'R': buffer->MoveRight(); break;
                case 'U': buffer->MoveUp(); break;
                case 'D': buffer->MoveDown(); break;
                case 'H': buffer->MoveHome(); break;
                case 'E': buffer->MoveEnd(); break;
                case 'B': buffer->DeleteBackward(); break;
                case 'X': buffer->DeleteForward(); break;
            }
        }
        const std::u16string expectedText = c.expectedText.empty() ? c.text : c.expectedText;
        EXPECT_EQ(buffer->Caret(), c.expectedCaret) << c.keys << " from " << c.caret;
        EXPECT_FALSE(buffer->HasSelection()) << c.keys;
        EXPECT_EQ(Text(*buffer), expectedText) << c.keys;
    }
}

TEST_F(EditBufferTest, CaretPositionMapsToLineAndColumn) {
    Load(u"hello world\n" + std::u16string(SMILE) + u"x", 5);
    const struct {
        std::size_t position;
        int line, column;
    } cases[] = {{0, 0, 0}, {5, 0, 5}, {6, 1, 0}, {11, 1, 5}, {12, 2, 0}, {14, 2, 1}, {15, 2, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(buffer->LineOf(c.position), c.line) << c.position;
        EXPECT_EQ(buffer->ColumnOf(c.position), c.column) << c.position;
    }
}

TEST_F(EditBufferTest, TheViewFollowsTheCaretAndStaysOnTheText) {
    Load(u"0\n1\n2\n3\n4\n5\n6\n7\n8\n9", 80, 3);
    EXPECT_FALSE(buffer->KeepCaretInView());  // caret at 0, first line shown
    buffer->SetSelection(-1, 0);
    buffer->SetSelection(19, 19);
    EXPECT_TRUE(buffer->KeepCaretInView());
    EXPECT_EQ(buffer->FirstVisibleLine(), 7);
    EXPECT_FALSE(buffer->KeepCaretInView());
    buffer->SetSelection(8, 8);  // line 4
    EXPECT_TRUE(buffer->KeepCaretInView());
    EXPECT_EQ(buffer->FirstVisibleLine(), 4);

    buffer->SetSelection(19, 19);
    buffer->KeepCaretInView();
    buffer->SetSelection(2, -1);
    buffer->ReplaceSelection(u"");  // two lines left: the first shown line is still on the text
    EXPECT_LE(buffer->FirstVisibleLine(), buffer->LineCount() - 1);
    buffer->SetText(u"");
    EXPECT_EQ(buffer->FirstVisibleLine(), 0);
}

}  // namespace
