/* Resource numbers and contents: the one source of truth for the string table and the soft-key bar
 * template. Plain C preprocessor only, because the Win32 resource compiler reads this file too;
 * the host backend builds its resource tables from the same macros. */
#ifndef TOLLWICK_RESOURCES_H
#define TOLLWICK_RESOURCES_H

#define RES_SOFTKEY_BAR 102
#define CMD_REFRESH 103
#define CMD_SPARE_KEY 104
#define ICON_GROUP_MAIN 106
#define ICON_GROUP_SMALL 107

#define STR_REFRESH 40001
#define STR_SPARE_KEY 40002
#define STR_FAILURE_CAPTION 40003
#define STR_FAILURE_TEXT 40004

/* The string table, English (United States). Each text carries its terminating zero, which counts
 * in its stored length, because the application uses pointers into the table as zero-terminated
 * texts. X(number, text) */
#define TOLLWICK_STRING_TABLE(X)                      \
    X(STR_REFRESH, "Refresh\0")                       \
    X(STR_SPARE_KEY, " \0")                           \
    X(STR_FAILURE_CAPTION, "Tollwick cannot start\0") \
    X(STR_FAILURE_TEXT, "The soft keys or the report view could not be made. Tollwick will close.\0")

/* Soft-key bar template RES_SOFTKEY_BAR, English (United Kingdom): 16 little-endian 16-bit words.
 * Menu resource 0 (none), 2 keys, then per key: image, command, state, style, label, 0, menu.
 * 0xFFFE is I_IMAGENONE (-2), 4 TBSTATE_ENABLED, 0x10 TBSTYLE_AUTOSIZE, 0xFFFF NOMENU. */
#define TOLLWICK_SOFTKEY_BAR_WORDS \
    0, 2, 0xFFFE, CMD_REFRESH, 4, 0x10, STR_REFRESH, 0, 0xFFFF, 0xFFFE, CMD_SPARE_KEY, 4, 0x10, STR_SPARE_KEY, 0, 0xFFFF

#endif
