#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora into corpus/<fuzzer>/: a few inputs each, spelled out in the
fuzzers' own input formats (see the comment at the top of each fuzzer). The power-supply seeds
name attributes and values by text; their numbers are looked up in that fuzzer's tables, so the
seeds stay right when a table grows. Run it again after changing an input format."""
import ast
import pathlib
import re
import struct

HERE = pathlib.Path(__file__).resolve().parent
ESCAPE = 0xFF


def word(value):
    return struct.pack("<H", value & 0xFFFF)


def dword(value):
    return struct.pack("<I", value & 0xFFFFFFFF)


def qword(value):
    return struct.pack("<Q", value & 0xFFFFFFFFFFFFFFFF)


def text(codes):
    """16-bit units as FuzzInput::Text reads them: a byte each below 0x80, else 0xFF and the unit."""
    out = bytearray()
    for code in codes:
        if code < 0x80:
            out.append(code)
        else:
            out.append(ESCAPE)
            out += word(code)
    return bytes(out)


def units(string):
    """The UTF-16 units of a Python string, surrogate pairs included."""
    data = string.encode("utf-16-le", "surrogatepass")
    return [data[i] | data[i + 1] << 8 for i in range(0, len(data), 2)]


def write(fuzzer, name, data):
    folder = HERE / "corpus" / fuzzer
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(bytes(data))


# ---- Message formatter: mode, size, argument, format ----
FROM_STRING, WITH_ARRAY, NO_FLAGS, ANY_FLAGS = 0, 1, 2, 3
NO_ARGUMENTS, NO_BUFFER, NO_FORMAT = 0x04, 0x08, 0x10


def formatter(name, fmt, size=260, argument=0, mode=FROM_STRING):
    write("format_message", name, bytes([mode]) + word(size) + qword(argument) + text(units(fmt)))


formatter("level", " level : %1!d!%%\n ", argument=57)
formatter("most_negative", "time left: %1!d!h", argument=-(2**31))
formatter("high_bits_ignored", ":%1!d!m\n ", argument=(7 << 32) | 5, mode=WITH_ARRAY)
formatter("closing_note", "\n this is an estimate on how\n long your battery will last\n in your smartphone \n "
          "Tollwick 0.7, made with care by its developers")
formatter("just_fits", "x" * 259)
formatter("one_too_long", "x" * 260)
formatter("tiny_buffer", "%1!d!", size=1, argument=123456)
formatter("insert_without_arguments", "level %1!d!", mode=FROM_STRING | NO_ARGUMENTS)
formatter("bad_inserts", "%2 %1 %1!x! %")
formatter("surrogates", "\U0001F50B %1!d!%% \udc00", argument=99)
formatter("no_flags", "plain", mode=NO_FLAGS)

# ---- Edit control: width, height, style bits, then steps ----
SETSEL, REPLACESEL, SETTEXT, CHAR, KEYDOWN, LIMITTEXT, TYPE, PRESS, GETTEXT, ARM, NULLTEXT, FOCUS = range(12)
KEYS = {"left": 0, "right": 1, "up": 2, "down": 3, "home": 4, "end": 5, "back": 6, "delete": 7, "return": 8}
EN = {"update": 0, "change": 1, "maxtext": 2, "vscroll": 3}


def number(value):
    """A position or limit: -1, or a 16-bit value."""
    return bytes([0]) if value == -1 else bytes([2]) + word(value)


def edit_text(string, repeat_power=None):
    piece = text(units(string))
    assert len(units(string)) < 128
    return bytes([len(units(string))]) + piece + bytes([0 if repeat_power is None else 0xF0 + repeat_power])


def append(string):
    """What the report routine does for each text: caret to the end, then insert."""
    return bytes([SETSEL]) + number(-1) + number(-1) + bytes([REPLACESEL]) + edit_text(string)


def edit(name, width, height, style, steps):
    write("edit_control", name, bytes([width, height, style]) + b"".join(steps))


report_lines = [" battery", " level : 57%\n ", "start level : 80%\n ", "time running: 2h", ":5m\n ",
                "time left: 31h", ":40m\n ", "talk time left: 3h", ":10m\n ", "\n this is an estimate"]
edit("report", 21, 5, 3, [bytes([SETTEXT]) + edit_text("")] + [append(line) for line in report_lines])
edit("fill_to_limit", 30, 10, 3, [bytes([REPLACESEL]) + edit_text("abc def ", 12)] * 2)
edit("small_limit_typing", 8, 3, 1,
     [bytes([LIMITTEXT]) + number(5)] + [bytes([TYPE]) + word(ord(c)) for c in "hello world"] +
     [bytes([PRESS, KEYS["back"]]), bytes([CHAR]) + word(0x0D)])
edit("caret_keys_over_pairs", 4, 2, 0,
     [bytes([SETTEXT]) + edit_text("a\U0001F50Bb c\nd\U0001F50B\U0001F50Be f")] +
     [bytes([KEYDOWN, KEYS[k]]) for k in ["end", "left", "left", "up", "down", "right", "delete", "home"]] +
     [bytes([PRESS, KEYS["delete"]]), bytes([GETTEXT]) + word(3)])
edit("select_and_replace", 10, 4, 2,
     [bytes([SETTEXT]) + edit_text("one two three"), bytes([SETSEL]) + number(4) + number(7),
      bytes([REPLACESEL]) + edit_text("2"), bytes([SETSEL]) + number(9) + number(2),
      bytes([NULLTEXT, 1]), bytes([SETSEL]) + bytes([4]) + qword(-5) + number(3)])
edit("destroyed_from_notification", 12, 4, 3,
     [bytes([ARM, EN["change"]]), append("gone"), append("fresh"), bytes([ARM, EN["maxtext"]]),
      bytes([LIMITTEXT]) + number(2), append("xyz"), bytes([FOCUS])])
edit("zero_size", 0, 0, 1, [append("a b"), bytes([KEYDOWN, KEYS["up"]]), bytes([SETTEXT]) + edit_text("\n\n\n")])

# ---- Power-supply trees ----
source = (HERE / "power_supply_fuzzer.cpp").read_text()


def table(name):
    body = re.search(r"const char\* const " + name + r"\[\] = \{(.*?)\};", source, re.S).group(1)
    return [ast.literal_eval(literal) for literal in re.findall(r'"(?:[^"\\]|\\.)*"', body)]


ENTRY_NAMES, ATTRIBUTES, VALUES = table("ENTRY_NAMES"), table("ATTRIBUTES"), table("VALUES")
DEVICE, PLAIN_FOLDER, FILE_ENTRY, DANGLING, LOOP, SECOND_LINK = 0, 3, 4, 5, 6, 7
VALUE, RAW, FOLDER, FIFO, HUGE, LINK = 0, 3, 4, 5, 6, 7
LONG_NAME = 0x80


def attribute(name, value, kind=VALUE):
    head = bytes([ATTRIBUTES.index(name), kind])
    if kind in (VALUE, HUGE, LINK):
        return head + bytes([VALUES.index(value)])
    if kind == RAW:
        return head + bytes([len(value)]) + value
    return head


def entry(name, attributes=(), kind=DEVICE, long_name=False):
    name_byte = ENTRY_NAMES.index(name) | (LONG_NAME if long_name else 0)
    out = bytes([kind, name_byte])
    if kind in (DEVICE, PLAIN_FOLDER):
        out += bytes([len(attributes)]) + b"".join(attributes)
    elif kind == FILE_ENTRY:
        out += bytes([0])
    return out


def tree(name, entries, root=0):
    write("power_supply", name, bytes([root]) + b"".join(entries))


ac_offline = entry("AC", [attribute("type", "Mains"), attribute("online", "0")])
ac_online = entry("AC", [attribute("type", "Mains"), attribute("online", "1")])
tree("laptop_on_battery", [ac_offline, entry("BAT0", [attribute("type", "Battery"), attribute("present", "1"),
                                                      attribute("status", "Discharging"), attribute("capacity", "50")])])
tree("charging_by_ratio", [ac_online, entry("BAT0", [attribute("type", "Battery"), attribute("status", "Charging"),
                                                     attribute("charge_now", "2147483647"),
                                                     attribute("charge_full", "100")])])
tree("two_batteries_by_energy", [
    entry("BAT0", [attribute("type", "Battery"), attribute("energy_now", "50"), attribute("energy_full", "100")]),
    entry("BAT1", [attribute("type", "Battery"), attribute("energy_now", "66"), attribute("energy_full", "101")]),
    entry("usb", [attribute("type", "USB_C"), attribute("online", "2")])])
tree("garbage", [entry("BAT0", [attribute("type", "Battery\n"), attribute("capacity", "42abc"),
                                attribute("energy_now", b"\x00\xff12\n", RAW), attribute("energy_full", "0"),
                                attribute("charge_now", "9223372036854775807"),
                                attribute("charge_full", "-1")])])
tree("wrong_kinds_of_file", [
    entry("BAT0", [attribute("type", "Battery"), attribute("capacity", "", FOLDER), attribute("status", "", FIFO),
                   attribute("charge_now", "50", HUGE), attribute("charge_full", "100", LINK)]),
    entry("AC", [attribute("type", "Mains", LINK), attribute("online", "", FIFO)]),
    entry("ADP1", kind=FILE_ENTRY), entry("usb", kind=DANGLING), entry("wireless", kind=LOOP),
    entry("BAT1", kind=SECOND_LINK)])
tree("peripheral_and_empty_slot", [
    entry("hidpp_battery_0", [attribute("type", "Battery"), attribute("scope", "Device"),
                              attribute("capacity", "5")]),
    entry("BAT1", [attribute("type", "Battery"), attribute("present", "0"), attribute("capacity", "100")]),
    entry(".hidden", [attribute("type", "Battery"), attribute("capacity", "3")], kind=PLAIN_FOLDER)])
tree("many_long_names", [entry("BAT0", [attribute("type", "Battery"), attribute("capacity", "66")],
                               long_name=True) for _ in range(24)])
tree("laptop_by_energy_and_power", [ac_offline, entry("BAT0", [
    attribute("type", "Battery"), attribute("status", "Discharging"), attribute("capacity", "50"),
    attribute("energy_now", "40000000"), attribute("power_now", "10200000")])])
tree("charging_by_current_signed", [ac_online, entry("BAT0", [
    attribute("type", "Battery"), attribute("status", "Charging"), attribute("charge_now", "50"),
    attribute("charge_full", "100"), attribute("current_now", "-500000")]), entry("BAT1", [
    attribute("type", "Battery"), attribute("status", "Discharging"), attribute("charge_now", "66"),
    attribute("current_now", "-2147483648"), attribute("time_to_empty_now", "2147483647")])])
tree("class_folder_missing", [ac_online], root=5)
tree("class_folder_is_a_file", [], root=6)
tree("class_folder_is_a_link", [ac_offline], root=7)

# ---- Rendezvous ----
REQUEST, ANSWER = b"tollwick activate\n", b"activated\n"
CONNECT, SEND, SEND_REQUEST, SHUT, CLOSE, WAIT, READ = range(7)
SERVE, ASK, ASK_NO_COPY = 0, 2, 3


def step(opcode, client=0, operands=b""):
    return bytes([opcode, client]) + operands


def serve(name, steps, stale=False, terminal=False, window=False):
    set_up = (1 if stale else 0) | (2 if terminal else 0) | (4 if window else 0)
    write("rendezvous", name, bytes([SERVE, set_up]) + b"".join(steps))


def request_piece(count, client=0):
    return step(SEND_REQUEST, client, bytes([count]))


def raw(data, client=0):
    return step(SEND, client, bytes([len(data)]) + data)


def ask(name, answer, ending, shaped=False):
    """ending: 0 half-close, 1 stay open, 2 close; a shaped answer is "activated " + answer + "\\n"."""
    write("rendezvous", name, bytes([ASK, 1 if shaped else 0, len(answer)]) + answer + bytes([ending]))


serve("honest", [step(CONNECT), request_piece(18), step(SHUT), step(READ)])
serve("honest_in_a_terminal", [step(CONNECT), request_piece(18), step(SHUT), step(READ)], terminal=True)
serve("honest_in_a_window", [step(CONNECT), request_piece(18), step(SHUT), step(READ)], window=True)
serve("in_pieces", [step(CONNECT), request_piece(5), step(WAIT, 0, word(300)), request_piece(13), step(SHUT)])
serve("too_slow", [step(CONNECT), request_piece(10), step(WAIT, 0, word(1500)), request_piece(8), step(SHUT),
                   step(READ)])
serve("too_long", [step(CONNECT), request_piece(18), raw(b"x"), step(SHUT), step(READ)])
serve("garbage_then_close", [step(CONNECT), raw(b"\x00tollwick ACTIVATE\r\n"), step(CLOSE)])
serve("closed_after_request", [step(CONNECT), request_piece(18), step(CLOSE)], stale=True)
serve("crowd", [step(CONNECT)] * 12 + [request_piece(18, 11), step(SHUT, 11), request_piece(18, 3), step(SHUT, 3),
                                       step(READ, 3), step(READ, 11)])
serve("crowd_all_honest", [step(CONNECT)] * 12 +
      [piece for i in range(12) for piece in (request_piece(18, i), step(SHUT, i))] +
      [step(READ, i) for i in range(12)], terminal=True)
ask("ask_answered", ANSWER, 0)
ask("ask_left_open", ANSWER, 1)
ask("ask_wrong_answer", b"activate\n", 0)
ask("ask_hung_up", b"", 2)
ask("ask_answered_with_terminal", b"/dev/pts/3", 0, shaped=True)
ask("ask_answered_with_window", b"window", 0, shaped=True)
ask("ask_terminal_with_escape", b"/dev/\x1b[2J", 0, shaped=True)
ask("ask_terminal_too_long", b"/" + b"t" * 100, 0, shaped=True)
write("rendezvous", "ask_stale_socket", bytes([ASK_NO_COPY, 0]))
write("rendezvous", "ask_file_in_the_way", bytes([ASK_NO_COPY, 1]))
