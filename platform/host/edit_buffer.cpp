#include "platform/host/edit_buffer.h"

#include <algorithm>

#include "platform/host/edit_messages.h"
#include "platform/host/utf16.h"

namespace host {

namespace {

constexpr char16_t LINE_FEED = u'\n';
constexpr char16_t CARRIAGE_RETURN = u'\r';
constexpr char16_t SPACE = u' ';
constexpr char16_t DELETE = u'\x7f';
constexpr std::size_t NO_LINE = static_cast<std::size_t>(-1);

}  // namespace

void EditBuffer::SetText(std::u16string_view text) {
    length_ = WholeCharacters(text, CAPACITY);
    std::copy_n(text.data(), length_, text_.data());
    text_[length_] = 0;
    PlaceCaret(0);
    firstVisible_ = 0;
    lineCount_ = 1;
    lines_[0] = {};
    Rewrap(0);
}

void EditBuffer::SetLimit(std::size_t limit) { limit_ = TextLimit(limit); }

std::size_t EditBuffer::Room() const { return RoomUnderLimit(length_, SelectionEnd() - SelectionStart(), limit_); }

void EditBuffer::SetSelection(std::int32_t start, std::int32_t end) {
    const Selection selection = ClampSelection(start, end, length_, caret_);
    anchor_ = selection.anchor;
    caret_ = selection.caret;
    ++revision_;
}

EditBuffer::ReplaceResult EditBuffer::ReplaceSelection(std::u16string_view text) {
    const std::size_t fits = WholeCharacters(text, Room());
    const bool changed = HasSelection() || fits > 0;
    const bool refused = Edit(SelectionStart(), SelectionEnd(), text.substr(0, fits));
    return {changed, fits < text.size() || refused || OverLimit()};
}

bool EditBuffer::DeleteBackward() {
    if (HasSelection()) {
        Edit(SelectionStart(), SelectionEnd(), {});
        return true;
    }
    if (caret_ == 0) {
        return false;
    }
    Edit(CharBefore(caret_), caret_, {});
    return true;
}

bool EditBuffer::DeleteForward() {
    if (HasSelection()) {
        Edit(SelectionStart(), SelectionEnd(), {});
        return true;
    }
    if (caret_ == length_) {
        return false;
    }
    Edit(caret_, CharAfter(caret_), {});
    return true;
}

void EditBuffer::MoveLeft() { PlaceCaret(CharBefore(caret_)); }

void EditBuffer::MoveRight() { PlaceCaret(CharAfter(caret_)); }

void EditBuffer::MoveUp() {
    const int line = LineOf(caret_);
    PlaceCaret(line > 0 ? PositionAtColumn(line - 1, ColumnOf(caret_)) : caret_);
}

void EditBuffer::MoveDown() {
    const int line = LineOf(caret_);
    PlaceCaret(line + 1 < lineCount_ ? PositionAtColumn(line + 1, ColumnOf(caret_)) : caret_);
}

void EditBuffer::MoveHome() { PlaceCaret(LineStart(LineOf(caret_))); }

void EditBuffer::MoveEnd() { PlaceCaret(LastCaretPosition(LineOf(caret_))); }

void EditBuffer::SetViewSize(int width, int rows, bool capLines, CellWidth cells) {
    rows_ = std::max(1, rows);
    capLines_ = capLines;
    const int newWidth = std::max(1, width);
    if (newWidth != width_ || cells != cells_) {
        width_ = newWidth;
        cells_ = cells;
        Rewrap(0);
    }
}

std::u16string_view EditBuffer::Line(int line) const {
    if (line < 0 || line >= lineCount_) {
        return {};
    }
    const LineSpan span = lines_[static_cast<std::size_t>(line)];
    return {text_.data() + span.start, static_cast<std::size_t>(span.end - span.start)};
}

int EditBuffer::LineOf(std::size_t position) const {
    const auto first = lines_.begin();
    const auto found = std::upper_bound(first + 1, first + lineCount_, position,
                                        [](std::size_t value, const LineSpan& span) { return value < span.start; });
    return static_cast<int>(found - first) - 1;
}

// A position inside a CR LF (EM_SETSEL may put one there) is shown where the CR is.
int EditBuffer::ColumnOf(std::size_t position) const {
    std::size_t at = LineStart(LineOf(position));
    int column = 0;
    for (std::size_t next = CharAfter(at); at < position && next <= position; next = CharAfter(at)) {
        column += CellsAt(at);
        at = next;
    }
    return column;
}

void EditBuffer::MovePageUp() {
    const int line = LineOf(caret_);
    PlaceCaret(PositionAtColumn(std::max(0, line - PageLines()), ColumnOf(caret_)));
}

void EditBuffer::MovePageDown() {
    const int line = LineOf(caret_);
    PlaceCaret(PositionAtColumn(std::min(lineCount_ - 1, line + PageLines()), ColumnOf(caret_)));
}

int EditBuffer::ScrollBy(int lines) {
    const int lastFirst = std::max(0, lineCount_ - rows_);
    const int before = firstVisible_;
    // A view already past the bound (a shorter text left it there) is not pulled back by a scroll down.
    const long long wanted = static_cast<long long>(before) + lines;  // a program's count may be any int
    firstVisible_ = static_cast<int>(std::clamp<long long>(wanted, 0, std::max(before, lastFirst)));
    return firstVisible_ - before;
}

int EditBuffer::WheelLines(int delta) {
    if ((wheelLeft_ < 0) != (delta < 0)) {
        wheelLeft_ = 0;  // a turn the other way starts afresh
    }
    const int total = wheelLeft_ + delta;
    const int lines = total * WHEEL_SCROLL_LINES / WHEEL_DELTA;
    wheelLeft_ = total - lines * WHEEL_DELTA / WHEEL_SCROLL_LINES;
    return lines;
}

int EditBuffer::ScrollTo(int line) {
    const int before = firstVisible_;
    firstVisible_ = std::clamp(line, 0, std::max(0, lineCount_ - rows_));
    return firstVisible_ - before;
}

bool EditBuffer::KeepCaretInView() {
    const int before = firstVisible_;
    firstVisible_ = FirstLineShowing(LineOf(caret_), firstVisible_);
    return firstVisible_ != before;
}

// No further down than the last full page, as the real control scrolls.
int EditBuffer::FirstLineShowing(int line, int first) const {
    if (line < first) {
        first = line;
    } else if (line >= first + rows_) {
        first = line - rows_ + 1;
    }
    return std::clamp(first, 0, std::max(0, lineCount_ - rows_));
}

void EditBuffer::SelectCharacter(bool backward) {
    if (!HasSelection()) {
        caret_ = backward ? CharBefore(caret_) : CharAfter(caret_);
        ++revision_;
    }
}

// An edit the user or the program makes. When the lines are capped at the rows in view and the
// result would have more, the edit is undone: the removed units are put back and the caret goes to
// where the edit began.
bool EditBuffer::Edit(std::size_t start, std::size_t end, std::u16string_view text) {
    if (!capLines_) {
        Replace(start, end, text);
        refused_ = false;
        return false;
    }
    std::copy(text_.begin() + static_cast<std::ptrdiff_t>(start), text_.begin() + static_cast<std::ptrdiff_t>(end),
              removed_.begin());
    Replace(start, end, text);
    refused_ = lineCount_ > rows_;
    if (refused_) {
        Replace(start, start + text.size(), {removed_.data(), end - start});
        PlaceCaret(start);
    }
    return refused_;
}

// Callers keep the result within CAPACITY: insertions are bounded by Room().
void EditBuffer::Replace(std::size_t start, std::size_t end, std::u16string_view text) {
    if (start == end && text.empty()) {
        PlaceCaret(start);  // a full text refusing more: nothing to re-wrap
        return;
    }
    char16_t* const units = text_.data();
    const std::size_t newLength = length_ - (end - start) + text.size();
    if (start + text.size() > end) {
        std::copy_backward(units + end, units + length_, units + newLength);
    } else {
        std::copy(units + end, units + length_, units + start + text.size());
    }
    std::copy(text.begin(), text.end(), units + start);
    length_ = newLength;
    text_[length_] = 0;
    PlaceCaret(start + text.size());
    Rewrap(start);
}

// A line's break depends on its own text and the character after its last cell, which always lie
// before the start of the line after next: so of the lines before the one that holds
// `changedFrom`, only the last can change (taking back a word that now fits), and wrapping starts
// again there. A typed character costs a line's wrapping, not its paragraph's.
void EditBuffer::Rewrap(std::size_t changedFrom) {
    int line = std::max(0, LineOf(changedFrom) - 1);
    std::size_t start = LineStart(line);
    for (;;) {
        std::size_t shownEnd = 0;
        const std::size_t next = NextLineStart(start, &shownEnd);
        lines_[static_cast<std::size_t>(line)] = {static_cast<std::uint16_t>(start),
                                                  static_cast<std::uint16_t>(shownEnd)};
        ++line;
        if (next == NO_LINE) {
            break;
        }
        start = next;
    }
    lineCount_ = line;
    firstVisible_ = std::min(firstVisible_, lineCount_ - 1);
}

std::size_t EditBuffer::NextLineStart(std::size_t start, std::size_t* shownEnd) const {
    std::size_t at = start;
    for (int cells = 0; at < length_;) {
        // Printable ASCII, nearly all of a report, is one unit and one cell under every rule.
        const bool ascii = text_[at] >= SPACE && text_[at] < DELETE;
        if (!ascii && IsLineBreak(at)) {
            break;
        }
        cells += ascii ? 1 : CellsAt(at);
        if (cells > width_ && at > start) {
            break;
        }
        at = ascii ? at + 1 : CharAfter(at);
    }
    *shownEnd = at;
    if (at == length_) {
        return NO_LINE;
    }
    if (IsLineBreak(at)) {
        return CharAfter(at);
    }
    if (text_[at] == SPACE) {
        return at + 1;
    }
    for (std::size_t space = at - 1; space > start; --space) {
        if (text_[space] == SPACE) {
            *shownEnd = space;
            return space + 1;
        }
    }
    return at;  // no word break fits: break hard at the width
}

// The end of a line's text, except after a hard break, where that position belongs to the next
// line: there the caret stops before the line's last character.
std::size_t EditBuffer::LastCaretPosition(int line) const {
    const LineSpan span = lines_[static_cast<std::size_t>(line)];
    if (line + 1 < lineCount_ && LineStart(line + 1) == span.end) {
        return CharBefore(span.end);
    }
    return span.end;
}

std::size_t EditBuffer::PositionAtColumn(int line, int column) const {
    const std::size_t last = LastCaretPosition(line);
    std::size_t at = LineStart(line);
    for (int cells = CellsAt(at); cells <= column && at < last; cells += CellsAt(at)) {
        at = CharAfter(at);
    }
    return at;
}

bool EditBuffer::IsLineBreak(std::size_t position) const {
    return text_[position] == LINE_FEED ||
           (text_[position] == CARRIAGE_RETURN && position + 1 < length_ && text_[position + 1] == LINE_FEED);
}

// A surrogate pair and a CR LF are each one step.
std::size_t EditBuffer::CharBefore(std::size_t position) const {
    if (position == 0) {
        return 0;
    }
    const std::size_t before = position - 1;
    if (before > 0 && ((IsLowSurrogate(text_[before]) && IsHighSurrogate(text_[before - 1])) ||
                       (text_[before] == LINE_FEED && text_[before - 1] == CARRIAGE_RETURN))) {
        return before - 1;
    }
    return before;
}

int EditBuffer::CellsAt(std::size_t position) const {
    const char16_t unit = text_[position];
    if (IsHighSurrogate(unit) && position + 1 < length_ && IsLowSurrogate(text_[position + 1])) {
        return cells_(JoinSurrogates(unit, text_[position + 1]));
    }
    return cells_(unit);
}

std::size_t EditBuffer::CharAfter(std::size_t position) const {
    if (position >= length_) {
        return length_;
    }
    if (position + 1 < length_ && ((IsHighSurrogate(text_[position]) && IsLowSurrogate(text_[position + 1])) ||
                                   (text_[position] == CARRIAGE_RETURN && text_[position + 1] == LINE_FEED))) {
        return position + 2;
    }
    return position + 1;
}

}  // namespace host
