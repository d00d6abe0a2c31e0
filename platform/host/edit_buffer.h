// The text of the host's edit control, apart from any window: the units, the selection and caret,
// the text limit, the wrapped lines at a width in cells, and the rows in view. Storage is fixed
// at EDIT_TEXT_LIMIT units, so no edit ever allocates; the object is large, so keep it on the heap.
//
// Wrapping: a line feed (bare or after a carriage return) ends a line; a line longer than the width breaks after its
// last space that fits (the space itself ends the line and is not shown, and may stand just past the width), else hard
// before the character that would pass the width (a line holds at least one). Widths and columns are in cells: each
// character takes those its cell-width rule gives it, so a wide one never straddles the width. A surrogate pair is one
// character and is never split by wrapping, the caret keys, Backspace or Delete; nor is a CR LF, which the caret steps
// over as one. A position at a hard break is shown at the start of the next line; the caret's column may equal the
// width when it stands after a full line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/host/cell_width.h"
#include "platform/host/edit_metrics.h"

namespace host {

class EditBuffer {
public:
    static constexpr std::size_t CAPACITY = EDIT_TEXT_LIMIT;

    // Empty. Of the fixed storage only what an empty text reads is written: the rest is written
    // before it is read, so the memory stays untouched until the text grows into it.
    EditBuffer() {
        text_[0] = 0;
        lines_[0] = {};
    }

    struct ReplaceResult {
        bool changed;    // the text is different (or the selection was replaced at all)
        bool truncated;  // the new text was cut or refused, or the text is still over the limit
    };

    // ---- Text ----
    // Moves on whenever the text or the selection may have changed: what a view of the buffer
    // compares with the revision it last showed.
    std::uint64_t Revision() const { return revision_; }
    std::u16string_view Text() const { return {text_.data(), length_}; }
    std::size_t Length() const { return length_; }
    // Replaces the whole text regardless of the settable limit, as the real control does, but
    // never keeps more than CAPACITY units (the rest is dropped). The caret goes to 0, the view
    // to the top.
    void SetText(std::u16string_view text);

    // The settable limit: 0 or anything above CAPACITY means CAPACITY. Lowering it keeps any text
    // already longer; it then only stops growth.
    void SetLimit(std::size_t limit);
    // How many units may replace the current selection without passing the limit.
    std::size_t Room() const;
    // A text set whole, or kept when the limit was lowered, may be longer than the limit.
    bool OverLimit() const { return length_ > limit_; }

    // ---- Selection and caret ----
    std::size_t SelectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    std::size_t SelectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    std::size_t Caret() const { return caret_; }
    std::size_t Anchor() const { return anchor_; }
    bool HasSelection() const { return anchor_ != caret_; }
    // The edit control's rules: a start of -1 removes the selection (leaving the caret where it
    // is); otherwise both ends, read as unsigned, are clamped to the text (so any other negative
    // one is its end), the anchor at start and the caret at end, in either order.
    void SetSelection(std::int32_t start, std::int32_t end);

    // Replaces the selection with as much of `text` as fits under the limit (a pair is not cut in
    // two); the caret ends up after the inserted text with nothing selected.
    ReplaceResult ReplaceSelection(std::u16string_view text);
    // With nothing selected, selects the character before / after the caret, the caret moving to
    // its far side, as the real control does before Backspace / Delete takes it.
    void SelectCharacter(bool backward);
    // Backspace and Delete: remove the selection, else the character before / after the caret.
    bool DeleteBackward();
    bool DeleteForward();
    // The last edit (replacement, Backspace or Delete) was undone because its lines would not fit
    // the rows in view (see SetViewSize).
    bool Refused() const { return refused_; }

    // Caret keys. Each removes the selection and moves on from the caret, the selection's moving
    // end. Up and Down keep the column where the line is long enough; at the first or last line
    // they do nothing.
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void MoveHome();
    void MoveEnd();
    // Page Up and Page Down: the caret a page of lines up or down, keeping its column where the
    // line is long enough, stopping at the first or last line.
    void MovePageUp();
    void MovePageDown();

    // ---- Wrapped lines ----
    // Width in cells (at least 1) and rows in view (at least 1), and the cells each character takes.
    // A new width or rule re-wraps the text. With `capLines` (a control that does not scroll by
    // itself), an edit that would make more lines than rows is undone, as the real control refuses
    // it; the whole text set at once is not.
    void SetViewSize(int width, int rows, bool capLines = false, CellWidth cells = OneCell);
    int Rows() const { return rows_; }
    int LineCount() const { return lineCount_; }
    std::u16string_view Line(int line) const;  // as shown; empty for a line out of range
    std::size_t LineStart(int line) const { return lines_[static_cast<std::size_t>(line)].start; }
    int LineOf(std::size_t position) const;
    int ColumnOf(std::size_t position) const;  // in cells from the start of its line

    // ---- Scrolling ----
    int FirstVisibleLine() const { return firstVisible_; }
    // Scrolls the least that brings the caret's line into view; true when the view moved.
    bool KeepCaretInView();
    // The first line shown once the view, starting at `first`, has scrolled the least that brings
    // `line` into it.
    int FirstLineShowing(int line, int first) const;
    // A page is the rows in view.
    int PageLines() const { return rows_; }
    // The view's first line moved by `lines` (negative: up), the caret left where it is, between
    // the top and where the last page is full. Returns the lines it moved.
    int ScrollBy(int lines);
    // The view's first line set to `line`, between the top and where the last page is full.
    int ScrollTo(int line);
    // The lines (positive: up) a turn of the wheel by `delta` scrolls, WHEEL_SCROLL_LINES a notch
    // of WHEEL_DELTA; the part of a line left over is kept for the next turn the same way.
    int WheelLines(int delta);

private:
    struct LineSpan {
        std::uint16_t start;
        std::uint16_t end;  // end of the shown text: before the line feed or the breaking space
    };
    static_assert(CAPACITY < 0xFFFF, "line spans hold positions in 16 bits");

    bool Edit(std::size_t start, std::size_t end, std::u16string_view text);
    void Replace(std::size_t start, std::size_t end, std::u16string_view text);
    bool IsLineBreak(std::size_t position) const;
    void Rewrap(std::size_t changedFrom);
    std::size_t NextLineStart(std::size_t start, std::size_t* shownEnd) const;
    std::size_t LastCaretPosition(int line) const;
    std::size_t PositionAtColumn(int line, int column) const;
    std::size_t CharBefore(std::size_t position) const;
    std::size_t CharAfter(std::size_t position) const;
    int CellsAt(std::size_t position) const;
    void PlaceCaret(std::size_t position) {
        anchor_ = caret_ = position;
        ++revision_;
    }

    std::array<char16_t, CAPACITY + 1> text_;
    std::size_t length_ = 0;
    std::size_t limit_ = CAPACITY;
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
    std::uint64_t revision_ = 0;

    std::array<char16_t, CAPACITY> removed_;    // what an edit removed, until it is known to fit
    std::array<LineSpan, CAPACITY + 1> lines_;  // a text of n units makes at most n + 1 lines
    int lineCount_ = 1;
    int width_ = 1;
    CellWidth cells_ = OneCell;
    int rows_ = 1;
    int firstVisible_ = 0;
    bool capLines_ = false;
    int wheelLeft_ = 0;  // the delta that has not yet scrolled a line
    bool refused_ = false;
};

}  // namespace host
