#!/usr/bin/env bash
# Runs one user's journey through both programs on two builds and compares
# what each left: every screen (characters, colours and cursor) and every
# file of the working directory, byte for byte.
#
#   scripts/compare-journey.sh [--print-to raw|text] [--keep] BUILD_A BUILD_B
#
# BUILD_A and BUILD_B are build directories holding kelvida, kv-tool and
# dist/. For each build a fresh working directory is set up with
# `kelvida --init DIR --example` and the programs run there in tmux at
# 80x25: a study typed into a new patient file through every step of data
# entry, the main menu's keys (F1), a field changed and F10 on view/change
# and on the prescription screen, a save over the open file, KV-TOOL (main
# menu 9) with its keys (F1), its dialyzer list (nothing changed) and a
# nurse instruction sheet printed, U back to KELVIDA, the file loaded again,
# the short summary report printed, Q. The screen is captured after every
# key step. Both builds run in the same directory path one after the other, so
# no path differs.
#
# Normalised before comparing, and only these: the time stamp in spool file
# names (JOB-YYYYMMDD-HHMMSS-, in file names and on the screens that name
# them); in JOURNAL.LOG the time, the process id and the entry ids (each id
# numbered by first use, so "done" lines still have to match their entry);
# the date of the day only when the two runs did not fall on the same day.
#
# Exit status: 0 identical, 1 a difference (the first ones are printed),
# 2 wrong use, or the journey stalled at the same step on both builds.
# This is a tool for restructuring work, not a test: CI does not run it.
set -u

usage() {
  echo "usage: $0 [--print-to raw|text] [--keep] BUILD_A BUILD_B" >&2
  exit 2
}

print_to=raw
keep=0
builds=()
while (($#)); do
  case "$1" in
    --print-to) [[ $# -ge 2 && ( $2 == raw || $2 == text ) ]] || usage; print_to=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h | --help) sed -n '2,/^set -u/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) usage ;;
    *) builds+=("$1"); shift ;;
  esac
done
((${#builds[@]} == 2)) || usage
for b in "${builds[@]}"; do
  for f in kelvida kv-tool; do
    [[ -x $b/$f ]] || { echo "$0: $b/$f is not an executable" >&2; exit 2; }
  done
done
command -v tmux >/dev/null || { echo "$0: tmux is not installed" >&2; exit 2; }

timeout_s=${KV_JOURNEY_TIMEOUT:-15}
root=$(mktemp -d "${TMPDIR:-/tmp}/kv-journey.XXXXXX") || exit 2
sock=""
cleanup() {
  [[ -n $sock ]] && tmux -S "$sock" kill-server 2>/dev/null
  if ((keep)); then echo "kept: $root" >&2; else rm -rf "$root"; fi
}
trap cleanup EXIT

# ---- one side's run --------------------------------------------------------

T() { tmux -u -f /dev/null -S "$sock" "$@"; }
plain() { T capture-pane -p -t kv; }
cursor() { T display -p -t kv '#{cursor_x},#{cursor_y} visible=#{cursor_flag}'; }

side_dir=""
step_no=0
stalled=""

# Waits until the screen shows `want` (plain text; !text for text gone;
# cursor=X,Y for the cursor's place) and has stood still for a few polls, then stores it as
# the capture of step `name`. A journey that stalls stops this side's run.
capture() {
  local name=$1 want=$2 deadline=$((SECONDS + timeout_s)) last="" now same=0
  while :; do
    now="$(plain)"$'\n'"cursor $(cursor)"
    if [[ $want == cursor=* ]]; then
      [[ $now == *"cursor ${want#cursor=} "* ]] && found=1 || found=0
    elif [[ $want == !* ]]; then
      [[ $now != *"${want#!}"* ]] && found=1 || found=0
    else
      [[ $now == *"$want"* ]] && found=1 || found=0
    fi
    if ((found)) && [[ $now == "$last" ]]; then
      ((++same >= 3)) && break
    else
      same=0
    fi
    last=$now
    if ((SECONDS > deadline)); then
      stalled="step $(printf %02d $((step_no + 1)))-$name: waited for \"$want\""
      { T capture-pane -p -t kv; echo "cursor $(cursor)"; } \
        >"$side_dir/screens/$(printf %02d $((step_no + 1)))-$name.stalled"
      return 1
    fi
    sleep 0.05
  done
  ((++step_no))
  local out
  out="$side_dir/screens/$(printf %02d $step_no)-$name"
  { T capture-pane -e -p -t kv; echo "cursor $(cursor)"; } >"$out"
}

# key NAME WANT KEY...: tmux key names (Enter, F10, Down, C-y ...).
key() {
  [[ -n $stalled ]] && return 1
  local name=$1 want=$2
  shift 2
  T send-keys -t kv "$@"
  capture "$name" "$want"
}
# typed NAME WANT TEXT: TEXT typed as it stands.
typed() {
  [[ -n $stalled ]] && return 1
  T send-keys -t kv -l "$3"
  capture "$1" "$2"
}

# The journey. Each step names itself, says what shows once the key has
# been taken, and gives the keys.
journey() {
  local main='4)  LIST AND SELECT PATIENTS' tool='U)  GO TO KELVIDA PROGRAM'
  capture banner 'press any key to continue' || return
  key main-menu "$main" Space
  # A new patient file through data entry, every step.
  key new-file-prompt 'NAME OF NEW FILE' 1
  typed new-file-name 'EXTENSION):      JOUR' JOUR
  key entry-name 'ENTER PATIENT NAME (LAST, FIRST):' Enter
  typed name-typed 'FIRST):                 DOE, JOHN' 'DOE, JOHN'
  key unit-prompt 'ENTER UNIT NUMBER' Enter
  typed unit-typed 'NUMBER                                 123' 123
  key date-prompt "format must be: 'MM/DD/YY'" Enter
  typed date-typed "'MM/DD/YY'                   01/15/24" 01/15/24
  key dialyses-per-week 'NUMBER OF DIALYSES/WK' Enter
  key dialyzer-list "SELECT DIALYZER, '0' IF NOT LISTED:" Enter
  typed dialyzer-not-listed "NOT LISTED:               0" 0
  key dialyzer-type-prompt 'ENTER DIALYZER TYPE:' Enter
  typed dialyzer-type-typed 'TYPE:                              TESTDLZ' TESTDLZ
  key dialyzer-clearance 'UREA CLEARANCE (ml/min):' Enter
  typed clearance-typed '(ml/min):           200' 200
  key dialysate-flow 'DIALYSATE FLOW RATE (ml/min):' Enter
  key blood-flow 'BLOOD FLOW RATE (ml/min):' Enter
  key residual 'RESIDUAL CLEARANCE (ml/min):' Enter
  key start-1 'START TIME 1ST DIALYSIS' Enter
  key end-1 'ENDING TIME 1ST DIALYSIS' Enter
  key start-2 'START TIME 2ND DIALYSIS' Enter
  key days-between 'NUMBER OF DAYS BETWEEN ABOVE 2 DIALYSES:' Enter
  key average-duration 'AVERAGE DURATION OF EACH DIALYSIS (hrs):' Enter
  key bun-1 'PRE-1ST DIALYSIS BUN (mg/dl):' Enter
  typed bun-1-typed 'PRE-1ST DIALYSIS BUN (mg/dl):                     80' 80
  key bun-2 'P0ST-1ST DIALYSIS BUN (mg/dl):' Enter
  typed bun-2-typed 'P0ST-1ST DIALYSIS BUN (mg/dl):                    30' 30
  key bun-3 'PRE-2ND DIALYSIS BUN (mg/dl):' Enter
  typed bun-3-typed 'PRE-2ND DIALYSIS BUN (mg/dl):                     75' 75
  key weight-1 'PRE-1ST DIALYSIS (kg):' Enter
  typed weight-1-typed 'PRE-1ST DIALYSIS (kg):            72' 72
  key weight-2 'POST-1ST DIALYSIS (kg):' Enter
  typed weight-2-typed 'POST-1ST DIALYSIS (kg):            70' 70
  key weight-3 'PRE-2ND DIALYSIS (kg):' Enter
  key volume-estimate 'ESTIMATED VOLUME OF DISTRIBUTION' Enter
  key another-patient 'ANOTHER PATIENT? (Y/N) N' Enter
  key patient-list 'PATIENTS IN CURRENTLY OPEN FILE: JOUR.BAB' N
  key main-menu-jour "$main" Enter
  key keys-help 'KEYS: MAIN MENU' F1
  key keys-help-closed "$main" Space
  # View/change: the dialyzer clearance changed, F10, back.
  key view-change 'VIEW/CHANGE DATA FOR PT #  1' 5
  key to-clearance cursor=35,13 Down Down Down Down Down Down Down Down Down Down Down
  key clearance-erased 'DIALYZER CLEARANCE:                         ml/min' C-y
  typed clearance-210 'DIALYZER CLEARANCE:                210' 210
  key f10 'VD = 44.12 liters' F10
  key view-change-left "$main" Escape
  # The prescription screen: four dialyses a week, F10, back (it writes nothing).
  key prescription 'PRESCRIPTION VARIABLES FOR PT #  1' 6
  key to-dialyses cursor=35,11 Down Down Down
  key dialyses-erased $'NUMBER OF DIALYSES/WK:\n' C-y
  typed dialyses-4 'NUMBER OF DIALYSES/WK:         4' 4
  key prescription-f10 '!PREDICTED TIME ON DIALYSIS:    4.1 ' F10
  key prescription-left "$main" Escape
  # Save over the open file.
  key save-prompt 'NAME OF NEW FILE' 3
  typed save-name 'EXTENSION):      JOUR' JOUR
  key overwrite-question 'CURRENT FILE WILL BE OVERWRITTEN; CONTINUE? (Y/N) N' Enter
  key saved 'PATIENTS IN CURRENTLY OPEN FILE: JOUR.BAB' Y
  key main-menu-saved "$main" Enter
  # KV-TOOL: the dialyzer list, a nurse instruction sheet, U.
  key kv-tool "$tool" 9
  key tool-keys-help 'KEYS: KV-TOOL MENU' F1
  key tool-keys-help-closed '!ANY KEY RETURNS TO THE SCREEN' Space
  typed tool-choice-3 'SELECTION = 3' 3
  key dialyzer-table 'LISTING OF DIALYZERS' Enter
  key tool-menu "$tool" Space
  typed tool-choice-6 'SELECTION = 6' 6
  key sheet-format 'POST-PRE-POST (B), enter A or B [A]' Enter
  key sheet-copies "ENTER NUMBER OF COPIES TO PRINT, 'RETURN' TO QUIT:" Enter
  typed sheet-one-copy "'RETURN' TO QUIT: 1" 1
  key sheet-prepare "PREPARE PRINTER THEN PRESS 'RETURN'" Enter
  key sheet-printed 'PRINT JOB WENT TO' Enter
  typed tool-choice-u 'SELECTION = U' U
  key kelvida-again 'press any key to continue' Enter
  key patient-list-again 'PATIENTS IN CURRENTLY OPEN FILE: JOUR.BAB' Space
  key main-menu-again "$main" Enter
  # Load the file again, print the short summary report, quit.
  key load-question 'N  for new file,  RETURN  for main menu:' 2
  key load-prompt 'NAME OF EXISTING FILE' N
  typed load-name 'FILE EXTENSION): JOUR' JOUR
  key loaded 'PATIENTS IN CURRENTLY OPEN FILE: JOUR.BAB' Enter
  key main-menu-loaded "$main" Enter
  key reports-menu 'PATIENT REPORTS MENU' 8
  key short-report 'HARDCOPY? (Y/N) N' 1
  key short-report-printed 'PRINT JOB WENT TO' Y
  key main-menu-reported "$main" Enter
  key ended 'exit status' q
}

run_side() {
  local n=$1 build=$2
  side_dir=$root/$n
  mkdir -p "$side_dir/screens"
  ln -sfn "$(cd "$build" && pwd)" "$root/build"
  rm -rf "$root/work"
  "$root/build/kelvida" --init "$root/work" --example >"$side_dir/screens/00-init" 2>&1
  echo "exit status $?" >>"$side_dir/screens/00-init"
  sock=$side_dir/tmux.sock
  step_no=0
  stalled=""
  # After the program a shell keeps the pane, with the exit status and
  # whether the terminal modes came back as they were.
  local inner="cd '$root/work' && stty -a >'$side_dir/stty.before' &&
    env -u NO_COLOR TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '$root/build/kelvida' --print-to $print_to;
    echo \"exit status \$?\"; stty -a >'$side_dir/stty.after'; PS1='$ ' exec /bin/sh"
  T new-session -d -x 80 -y 25 -s kv "$inner"
  journey
  date +%m-%d-%Y >>"$root/dates"
  T kill-server 2>/dev/null
  sock=""
  if [[ ! -f $side_dir/stty.after ]]; then
    echo "the program did not end" >"$side_dir/screens/99-terminal-modes"
  elif cmp -s "$side_dir/stty.before" "$side_dir/stty.after"; then
    echo same >"$side_dir/screens/99-terminal-modes"
  else
    diff "$side_dir/stty.before" "$side_dir/stty.after" >"$side_dir/screens/99-terminal-modes"
  fi
  mv "$root/work" "$side_dir/work"
  echo "$stalled" >"$side_dir/stalled"
}

# ---- normalising and comparing --------------------------------------------

stamp='s/JOB-[0-9]\{8\}-[0-9]\{6\}-/JOB-YYYYMMDD-HHMMSS-/g'

normalise_tree() {
  local work=$1 out=$2 days=$3 f rel name
  mkdir -p "$out"
  (cd "$work" && find . -mindepth 1 | LC_ALL=C sort) | while IFS= read -r rel; do
    name=$(printf '%s' "$rel" | sed "$stamp")
    if [[ -d $work/$rel ]]; then
      mkdir -p "$out/$name"
      echo "$(stat -c %A "$work/$rel") dir  $name" >>"$out/.listing"
      continue
    fi
    f=$work/$rel
    if [[ ${rel##*/} == JOURNAL.LOG ]]; then
      perl -pe 'BEGIN { %id = (); $n = 0 }
        s{"(id|done)":"([0-9a-f]+)"}{"\"$1\":\"id-" . ($id{$2} //= ++$n) . "\""}ge;
        s/"time":"[^"]*"/"time":"TIME"/g;
        s/"pid":\d+/"pid":PID/g;' "$f" >"$out/$name"
    else
      cp "$f" "$out/$name"
    fi
    [[ -n $days ]] && perl -pi -e "s/$days/MM-DD-YYYY/g" "$out/$name"
    # The size of what is compared: a journal's pids need not be as long.
    echo "$(stat -c %A "$f") $(stat -c %s "$out/$name") $name" >>"$out/.listing"
  done
}

normalise_screens() {
  local in=$1 out=$2 days=$3 f
  mkdir -p "$out"
  for f in "$in"/*; do
    sed "$stamp" "$f" >"$out/${f##*/}"
    [[ -n $days ]] && perl -pi -e "s/$days/MM-DD-YYYY/g" "$out/${f##*/}"
  done
}

echo "A: ${builds[0]}"
echo "B: ${builds[1]}"
date +%m-%d-%Y >"$root/dates"
run_side A "${builds[0]}"
run_side B "${builds[1]}"
rm -f "$root/build"

days=""
if (($(sort -u "$root/dates" | wc -l) > 1)); then
  days=$(sort -u "$root/dates" | paste -sd'|')
  echo "the runs crossed midnight: the dates $days are normalised"
fi
for s in A B; do
  normalise_screens "$root/$s/screens" "$root/$s/screens.n" "$days"
  normalise_tree "$root/$s/work" "$root/$s/files.n" "$days"
done

status=0
stalled_a=$(cat "$root/A/stalled") stalled_b=$(cat "$root/B/stalled")
[[ -n $stalled_a ]] && echo "A stalled at $stalled_a"
[[ -n $stalled_b ]] && echo "B stalled at $stalled_b"

# A side that stalled: its last screen against the other side's at that step.
for s in A B; do
  o=$([[ $s == A ]] && echo B || echo A)
  for f in "$root/$s/screens.n"/*.stalled; do
    [[ -f $f ]] || continue
    step=$(basename "$f" .stalled)
    [[ -f $root/$o/screens.n/$step ]] || continue
    echo "$s's screen when it stalled, against $o's at that step:"
    diff -u --label "$o/$step" --label "$s/$step" \
      <(sed 's/\x1b\[[0-9;:]*m//g' "$root/$o/screens.n/$step") "$f" | head -40
  done
done

screens_a=$(ls "$root/A/screens.n") screens_b=$(ls "$root/B/screens.n")
if [[ $screens_a != "$screens_b" ]]; then
  echo "the captured steps differ:"
  diff <(echo "$screens_a") <(echo "$screens_b") | head -20
  status=1
fi
differing=()
for f in $screens_a; do
  [[ -f $root/B/screens.n/$f ]] || continue
  cmp -s "$root/A/screens.n/$f" "$root/B/screens.n/$f" || differing+=("$f")
done
strip() { sed 's/\x1b\[[0-9;:]*m//g' "$1"; }
if ((${#differing[@]})); then
  status=1
  text=() colours=()
  for f in "${differing[@]}"; do
    if cmp -s <(strip "$root/A/screens.n/$f") <(strip "$root/B/screens.n/$f"); then
      colours+=("$f")
    else
      text+=("$f")
    fi
  done
  ((${#text[@]})) && echo "screens whose text differs: ${text[*]}"
  ((${#colours[@]})) && echo "screens that differ only in colours or attributes: ${colours[*]}"
  first=${differing[0]}
  if diff -q <(strip "$root/A/screens.n/$first") <(strip "$root/B/screens.n/$first") >/dev/null; then
    echo "first: $first, same characters, other colours or attributes (escapes shown by cat -v):"
    diff -u --label "A/$first" --label "B/$first" \
      <(cat -v "$root/A/screens.n/$first") <(cat -v "$root/B/screens.n/$first") | head -40
  else
    echo "first: $first, rows as text:"
    diff -u --label "A/$first" --label "B/$first" \
      <(strip "$root/A/screens.n/$first") <(strip "$root/B/screens.n/$first") | head -40
  fi
fi

if ! diff -q "$root/A/files.n/.listing" "$root/B/files.n/.listing" >/dev/null; then
  status=1
  echo "the working directories differ in names, modes or sizes:"
  diff -u --label A --label B "$root/A/files.n/.listing" "$root/B/files.n/.listing" | head -30
fi
file_diffs=$(diff -rq "$root/A/files.n" "$root/B/files.n" 2>&1 | grep -v '\.listing')
if [[ -n $file_diffs ]]; then
  status=1
  echo "files that differ:"
  echo "$file_diffs" | sed "s|$root/||g" | head -20
  first=$(echo "$file_diffs" | awk '/^Files / { print $2; exit }')
  if [[ -n $first ]]; then
    rel=${first#"$root/A/files.n/"}
    echo "first bytes that differ in $rel:"
    cmp -l "$root/A/files.n/$rel" "$root/B/files.n/$rel" 2>&1 | head -10
  fi
fi

if ((status == 0)) && [[ -n $stalled_a ]]; then
  echo "both builds stalled at the same step: the journey no longer fits the programs"
  status=2
fi
if ((status == 0)); then
  n=$(echo "$screens_a" | grep -c '^[0-9][0-9]-' )
  echo "identical: the init output, $((n - 2)) screens, the terminal modes after the" \
    "end and $(wc -l <"$root/A/files.n/.listing") files and folders:"
  (cd "$root/A/files.n" && find . -type f ! -name .listing | LC_ALL=C sort | xargs md5sum) |
    sed 's/^/  /'
fi
exit $status
