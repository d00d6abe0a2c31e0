// Turns the edit-control fuzzer's inputs into differential scripts: its seed corpus, and a fixed
// number of inputs drawn from a fixed seed. Each script is the same steps the fuzzer takes, with
// the few operands whose effect on the real control depends on pixels or on desktop services
// brought into the range both controls share (docs/platform-differences.md lists them):
//   - the control is WIDE_COLUMNS cells wide and the text kept under TEXT_BOUND units, so that no
//     line wraps: the real control wraps at a pixel width;
//   - a control without ES_AUTOVSCROLL has TALL_ROWS rows, more than any of these texts has
//     lines, so that no edit is refused for want of rows: Wine puts a refused selection back wrongly;
//   - texts and typed characters are printable (ASCII, Latin-1), line feeds and zeros: tabs are
//     laid out at pixel tab stops, and the control characters are the desktop's clipboard and
//     undo keys;
//   - a limit of 0 or above the host's storage is the host's whole storage;
//   - EM_REPLACESEL with a null text becomes an empty text: the real control reads through it.
// Usage: differential_fuzz_scripts CORPUS_DIR SEED COUNT OUT_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/edit_control_steps.h"
#include "tests/differential/script.h"

namespace {

using namespace edit_fuzz;
namespace fs = std::filesystem;

constexpr int WIDE_COLUMNS = 100;
constexpr std::size_t TEXT_BOUND = 90;
constexpr int TALL_ROWS = 2 * static_cast<int>(TEXT_BOUND) + 2;
constexpr std::size_t SHORTEST_INPUT = 16;
constexpr std::size_t LONGEST_INPUT = 600;

char16_t Printable(char16_t unit) {
    const bool kept = unit == u'\n' || unit == 0 || (unit >= 0x20 && unit < 0x7F) || (unit >= 0xA0 && unit <= 0xFF);
    return kept ? unit : static_cast<char16_t>(u'a' + unit % 26);
}

// A typed character: Backspace and Return (CR or LF) are kept, as are the characters both ignore.
char16_t TypedCharacter(std::uint16_t unit) {
    const bool kept = unit == 0x08 || unit == 0x0D || unit == 0x0A || unit == 0x7F || unit == 0x1B;
    return kept ? unit : Printable(unit);
}

std::string Number(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

class Converter {
public:
    explicit Converter(FuzzInput& input) : input_(input) {}

    std::string Run() {
        const Geometry geometry = GeometryOperand(input_);
        const int rows = (geometry.style & ES_AUTOVSCROLL) != 0 ? std::max(1, geometry.height) : TALL_ROWS;
        Line("edit " + std::to_string(WIDE_COLUMNS) + " " + std::to_string(rows) +
             ((geometry.style & WS_VSCROLL) != 0 ? " WS_VSCROLL" : "") +
             ((geometry.style & ES_AUTOVSCROLL) != 0 ? " ES_AUTOVSCROLL" : ""));
        Line("focus edit");
        for (int step = 0; step < MAX_STEPS && !input_.Done(); ++step) {
            Step();
        }
        return script_.str();
    }

private:
    void Line(const std::string& line) { script_ << line << "\n"; }

    // As much of `text` as keeps the text under the bound, every unit printable.
    std::u16string Bounded(std::u16string text, std::size_t room) {
        text.resize(std::min(text.find(u'\0'), text.size()));
        text.resize(std::min(text.size(), room));
        for (char16_t& unit : text) {
            unit = Printable(unit);
        }
        return text;
    }

    std::size_t Room() const { return length_ >= TEXT_BOUND ? 0 : TEXT_BOUND - length_; }

    // Typing adds a unit; once the text may be at the bound, the unit typed is Backspace instead.
    char16_t Typed(std::uint16_t unit) {
        char16_t typed = TypedCharacter(unit);
        if (typed != 0x08 && typed != 0x7F && typed != 0x1B) {
            if (Room() == 0) {
                typed = 0x08;
            } else {
                length_ += 2;  // Return may insert CR LF
            }
        }
        return typed;
    }

    void Step() {
        switch (StepOperand(input_)) {
            case SET_SELECTION: {
                const std::uint64_t start = NumberOperand(input_, length_);
                const std::uint64_t end = NumberOperand(input_, length_);
                Line("send edit EM_SETSEL " + Number(start) + " " + Number(end));
                break;
            }
            case REPLACE_SELECTION: {
                const std::u16string text = Bounded(TextOperand(input_), Room());
                length_ += text.size();
                Line("send edit EM_REPLACESEL 0 " + differential::Quoted(text));
                break;
            }
            case SET_TEXT: {
                const std::u16string text = Bounded(TextOperand(input_), TEXT_BOUND);
                length_ = text.size();
                Line("send edit WM_SETTEXT 0 " + differential::Quoted(text));
                break;
            }
            case SEND_CHAR: Line("send edit WM_CHAR " + Number(Typed(input_.Word())) + " 0"); break;
            case SEND_KEY_DOWN: Line("send edit WM_KEYDOWN " + Key() + " 0"); break;
            case LIMIT_TEXT: {
                const std::uint64_t limit = NumberOperand(input_, length_) & 0xFFFFFFFFu;
                Line("send edit EM_LIMITTEXT " +
                     Number(limit == 0 || limit > host::EDIT_TEXT_LIMIT ? host::EDIT_TEXT_LIMIT : limit) + " 0");
                break;
            }
            case TYPE_CHAR: {
                Line("type " + differential::Quoted(std::u16string(1, Typed(input_.Word()))));
                break;
            }
            case PRESS_KEY: Line("key " + Key()); break;
            case GET_TEXT:
                Line("send edit WM_GETTEXT " + std::to_string(BufferSizeOperand(input_, length_)) + " buffer");
                break;
            case DESTROY_ON_NOTIFICATION:
                Line("destroy-on " + differential::NotificationName(NotificationOperand(input_)));
                break;
            case NULL_TEXT:
                if (NullTextIsSetText(input_)) {
                    length_ = 0;
                    Line("send edit WM_SETTEXT 0 null");
                } else {
                    Line("send edit EM_REPLACESEL 0 \"\"");
                }
                break;
            default:
                Line("focus parent");
                Line("focus edit");
                break;
        }
    }

    // The keys the fuzzer presses; any other key is one of them.
    std::string Key() {
        static constexpr const char* NAMES[] = {"VK_LEFT", "VK_RIGHT",  "VK_UP",     "VK_DOWN", "VK_HOME", "VK_END",
                                                "VK_BACK", "VK_DELETE", "VK_RETURN", "VK_F1",   "VK_F2"};
        const std::uint32_t key = KeyOperand(input_);
        for (const char* name : NAMES) {
            if (differential::ConstantValue(name) == key) {
                if (key == VK_RETURN) {
                    length_ += 2;
                }
                return name;
            }
        }
        return NAMES[key % std::size(NAMES)];
    }

    FuzzInput& input_;
    std::ostringstream script_;
    std::size_t length_ = 0;  // at least the text's length: the bound it is kept under
};

bool Write(const fs::path& path, const std::vector<std::uint8_t>& bytes, const std::string& origin) {
    FuzzInput input(bytes.data(), bytes.size());
    std::ofstream out(path, std::ios::binary);
    out << "# The edit-control fuzzer's steps from " << origin << ".\n" << Converter(input).Run();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: differential_fuzz_scripts CORPUS_DIR SEED COUNT OUT_DIR\n");
        return 2;
    }
    const fs::path corpus = argv[1];
    const unsigned long seed = std::stoul(argv[2]);
    const int count = std::stoi(argv[3]);
    const fs::path out = argv[4];
    std::error_code error;
    fs::remove_all(out, error);
    fs::create_directories(out);

    std::vector<fs::path> seeds;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
        seeds.push_back(entry.path());
    }
    std::sort(seeds.begin(), seeds.end());
    int written = 0;
    for (const fs::path& path : seeds) {
        std::ifstream file(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        written += Write(out / ("fuzz_seed_" + path.filename().string() + ".script"), bytes,
                         "its seed input " + path.filename().string())
                       ? 1
                       : 0;
    }
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    std::uniform_int_distribution<std::size_t> size(SHORTEST_INPUT, LONGEST_INPUT);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < count; ++i) {
        std::vector<std::uint8_t> bytes(size(random));
        for (std::uint8_t& b : bytes) {
            b = static_cast<std::uint8_t>(byte(random));
        }
        char name[40];
        std::snprintf(name, sizeof name, "fuzz_random_%03d.script", i);
        written += Write(out / name, bytes, "input " + std::to_string(i) + " of seed " + std::to_string(seed)) ? 1 : 0;
    }
    std::printf("wrote %d scripts of the fuzzer's steps to %s\n", written, out.c_str());
    return written == static_cast<int>(seeds.size()) + count ? 0 : 1;
}
