// The fixed texts of a report. "\n" is a bare line feed; leading and trailing spaces belong to the
// texts. %1!d! is the line's one signed argument and %% a percent sign.
#pragma once

#include "resources/version.h"

inline constexpr char16_t TEXT_CHARGING[] = u" charging ";
inline constexpr char16_t TEXT_BATTERY[] = u" battery";
inline constexpr char16_t TEXT_LEVEL[] = u" level : %1!d!%%\n ";
inline constexpr char16_t TEXT_START_LEVEL[] = u"start level : %1!d!%%\n ";
inline constexpr char16_t TEXT_TIME_RUNNING[] = u"time running: %1!d!h";
inline constexpr char16_t TEXT_RUNNING_MINUTES[] = u":%1!d!m\n ";
inline constexpr char16_t TEXT_TIME_LEFT[] = u"time left: %1!d!h";
inline constexpr char16_t TEXT_STANDBY_MINUTES[] = u":%1!d!m\n ";
inline constexpr char16_t TEXT_TALK_TIME_LEFT[] = u"talk time left: %1!d!h";
inline constexpr char16_t TEXT_TALK_MINUTES[] = u":%1!d!m\n ";
inline constexpr char16_t TEXT_FULL_BATTERY[] = u"the battery is full and i think we are going to last 3 days";
inline constexpr char16_t TEXT_LINE_BREAK[] = u"\n ";
inline constexpr char16_t TEXT_CLOSING_NOTE[] =
    u"\n this is an estimate on how\n long your battery will last\n in your smartphone \n "
    u"Tollwick " TOLLWICK_VERSION ", made with care by its developers";
