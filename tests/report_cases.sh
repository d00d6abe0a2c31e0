# shellcheck shell=bash
# The first report for each power-supply tree, exactly as the report view holds it (every space
# kept; a line feed ends each line): one table for the terminal program's tests and the window
# program's. REPORT_TREE holds each case's arguments of scripts/power-supply-tree.sh after the
# folder, REPORT_TEXT its report. The figures: the level is the percent less 3; standby is 25
# minutes a point for the level less 1; talk time is 1.8 minutes a point of the level.
# shellcheck disable=SC2034 # the tests that source this file read them
REPORT_CASES=(on_battery on_charge by_energy by_charge)
declare -A REPORT_TREE REPORT_TEXT
REPORT_CLOSING=$' \n this is an estimate on how\n long your battery will last\n in your smartphone \n Tollwick 0.7, made with care by its developers'

REPORT_TREE[on_battery]="80 Discharging 0"
REPORT_TEXT[on_battery]=$' battery level : 80%\n start level : 3%\n time running: 0h:0m\n time left: 31h:40m\n talk time left: 2h:18m\n'$REPORT_CLOSING

REPORT_TREE[on_charge]="50 Charging 1"
REPORT_TEXT[on_charge]=$' charging  level : 50%\n start level : 3%\n time running: 0h:0m\n time left: 19h:10m\n talk time left: 1h:24m\n'$REPORT_CLOSING

# No capacity: the charge from energy_now / energy_full, and from charge_now / charge_full.
REPORT_TREE[by_energy]="- Discharging 0 energy_full=90000000 energy_now=45000000"
REPORT_TEXT[by_energy]=${REPORT_TEXT[on_charge]/ charging  level/ battery level}

REPORT_TREE[by_charge]="- Charging 1 charge_full=2000000 charge_now=500000"
REPORT_TEXT[by_charge]=$' charging  level : 25%\n start level : 3%\n time running: 0h:0m\n time left: 8h:45m\n talk time left: 0h:39m\n'$REPORT_CLOSING
