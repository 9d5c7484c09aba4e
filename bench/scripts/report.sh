# shellcheck shell=bash
# The markdown report of bench/run, sourced by it. write_report RESULTS prints the report of
# the figures in RESULTS (RESULT, SERVERCPU and MEMORY lines, rounds already aggregated). It
# reads these variables of bench/run: mode subscribers init_seconds store_mb filesystem
# load_before load_after cpu_pressure warmup lookup_s rounds round_s charge32_s page_s
# userofclass_s paging_repetitions charging_repetitions slow_requests other_warnings
# sqlite_version.
# shellcheck disable=SC2154 # (those variables)

# value SCENARIO WORKERS SERIES FIELD: a figure of a RESULT line, empty when missing.
value() {
  awk -v s="$1" -v w="$2" -v r="$3" -v f="$4" '
    $1 == "RESULT" {
      delete kv
      for (i = 2; i <= NF; i++) { split($i, a, "="); kv[a[1]] = a[2] }
      if (kv["scenario"] == s && kv["workers"] == w && kv["series"] == r) { print kv[f]; exit }
    }' "$results_file"
}

# server_cpu_of SCENARIO WORKERS: the server's CPU seconds over that scenario.
server_cpu_of() {
  awk -v s="scenario=$1" -v w="workers=$2" \
    '$1 == "SERVERCPU" && $2 == s && $3 == w { split($4, a, "="); print a[2]; exit }' "$results_file"
}

# memory_mb FIELD: a MEMORY figure in MB, empty when missing.
memory_mb() {
  awk -v f="$1" '$1 == "MEMORY" {
    for (i = 2; i <= NF; i++) { split($i, a, "="); if (a[1] == f && a[2] > 0) printf "%.1f", a[2] / 1024 } }' \
    "$results_file"
}

calc() { awk "BEGIN { printf \"$1\", $2 }"; }
or_na() { if [ -n "$1" ]; then echo "$1"; else echo "n/a"; fi; }

# figure SCENARIO WORKERS SERIES FIELD: value or n/a.
figure() { or_na "$(value "$@")"; }

# verdict_below MEASURED GOAL UNIT: "met", or by how much it was missed.
verdict_below() {
  [ -z "$1" ] && { echo "no figure"; return; }
  awk -v m="$1" -v g="$2" -v u="$3" 'BEGIN {
    if (m < g) print "met"
    else printf "**missed** by %.2f %s (%.1f× the goal)\n", m - g, u, m / g }'
}

# verdict_ratio RATIO GOAL: "met", or how far short it fell.
verdict_ratio() {
  [ -z "$1" ] && { echo "no figure"; return; }
  awk -v m="$1" -v g="$2" 'BEGIN {
    if (m >= g) print "met"
    else printf "**missed**: %.2f× instead of %.2f× (%.0f %% short)\n", m, g, (1 - m / g) * 100 }'
}

ratio_of() { if [ -n "$1" ] && [ -n "$2" ]; then calc "%.2f" "$1 / $2"; fi; }

# per_operation_ms SCENARIO WORKERS SERIES: the server's CPU time per successful operation,
# the warm-up's operations included (the server's CPU time covers them too).
per_operation_ms() {
  local ok warmup cpu
  ok="$(value "$1" "$2" "$3" ok)"
  warmup="$(value "$1" "$2" "$3" warmup_ok)"
  cpu="$(server_cpu_of "$1" "$2")"
  if [ -n "$cpu" ] && [ -n "$ok" ] && [ $((ok + ${warmup:-0})) -gt 0 ]; then
    calc "%.3f" "$cpu * 1000 / ($ok + ${warmup:-0})"
  fi
}

page_series="first middle last first+name middle+name last+name"

# slowest_page: "SERIES P99" of the page with the highest p99.
slowest_page() {
  local series p99 worst="" worst_p99=""
  for series in $page_series; do
    p99="$(value page 1 "$series" p99_ms)"
    if [ -n "$p99" ] && { [ -z "$worst_p99" ] || awk -v a="$p99" -v b="$worst_p99" 'BEGIN { exit !(a > b) }'; }; then
      worst="$series" worst_p99="$p99"
    fi
  done
  echo "$worst $worst_p99"
}

report_header() {
  local cpu memory
  cpu="$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"
  memory="$(awk '/^MemTotal/ { printf "%.0f", $2 / 1048576 }' /proc/meminfo)"
  echo "# TVK benchmark ($mode run, $(date '+%Y-%m-%d %H:%M'))"
  echo
  echo "- **Durability: WAL with synchronous=FULL**, the server's default; tvk-direct opens the store the same way, with the server's busy timeout and page cache. SQLite $(or_na "$sqlite_version")."
  echo "- Machine: $(nproc) CPUs ($cpu), $memory GB memory; store on $filesystem. Load average before / after: $load_before / $load_after. Tasks waited for a CPU during $cpu_pressure of the measuring time (PSI cpu \"some\"): other work on the machine competes with server and load generator and shows in the tails."
  echo "- Store: $subscribers demo subscribers, created by \`tvk-server --init --demo --demo-subscribers $subscribers\` in **$init_seconds s** ($store_mb MB)."
  echo "- Runs: $warmup s warm-up per worker; lookup $lookup_s s; charge at 1 and 8 sessions: $rounds round(s) of $round_s s, server and direct alternating (rates from the totals, percentiles the median of the rounds'); charge at 32: $charge32_s s; pages $page_s s; UserofClass $userofclass_s s; $charging_repetitions viewing charges on the charging screen."
  echo "- Server log: $slow_requests slow-request warnings, $other_warnings other warnings or errors."
}

report_targets() {
  local lookup_p99_1 lookup_p99_8 charge_8 direct_1 direct_8 worst hwm
  lookup_p99_1="$(value lookup 1 lookup p99_ms)"
  lookup_p99_8="$(value lookup 8 lookup p99_ms)"
  charge_8="$(value charge 8 booking rate)"
  direct_1="$(value direct-charge 1 booking rate)"
  direct_8="$(value direct-charge 8 booking rate)"
  local ratio_8 ratio_1
  ratio_8="$(ratio_of "$charge_8" "$direct_8")"
  ratio_1="$(ratio_of "$charge_8" "$direct_1")"
  read -r worst worst_p99 <<<"$(slowest_page)"
  hwm="$(memory_mb hwm_kb)"
  echo "## Targets"
  echo
  echo "| target | measured | goal | verdict |"
  echo "|---|---|---|---|"
  echo "| lookup p99, 1 session | $(or_na "$lookup_p99_1") ms | < 2 ms | $(verdict_below "$lookup_p99_1" 2 ms) |"
  echo "| lookup p99, 8 sessions | $(or_na "$lookup_p99_8") ms | < 2 ms | $(verdict_below "$lookup_p99_8" 2 ms) |"
  echo "| bookings/s at 8 sessions ÷ direct SQLite at 8 threads (**the reference**: same concurrency) | $(or_na "$charge_8") ÷ $(or_na "$direct_8") = $(or_na "$ratio_8")× | ≥ 0.5× | $(verdict_ratio "$ratio_8" 0.5) |"
  echo "| bookings/s at 8 sessions ÷ direct SQLite at 1 thread (for comparison) | $(or_na "$charge_8") ÷ $(or_na "$direct_1") = $(or_na "$ratio_1")× | ≥ 0.5× | $(verdict_ratio "$ratio_1" 0.5) |"
  echo "| slowest page p99 ($(or_na "$worst")) | $(or_na "$worst_p99") ms | < 5 ms | $(verdict_below "$worst_p99" 5 ms) |"
  local paging_worst paging_worst_p99 paging_ratio
  IFS='|' read -r paging_worst paging_worst_p99 <<<"$(slowest_paging)"
  paging_ratio="$(value paging 1 all-ratio ratio)"
  echo "| slowest client page p99 ($(or_na "$paging_worst")) | $(or_na "$paging_worst_p99") ms | < 10 ms | $(verdict_below "$paging_worst_p99" 10 ms) |"
  echo "| client pages: slowest position ÷ fastest (worst operation) | $(or_na "$paging_ratio")× | < 2× | $(verdict_ratio_below "$paging_ratio" 2) |"
  echo "| server memory with 32 busy sessions (VmHWM) | $(or_na "$hwm") MB | < 200 MB | $(verdict_below "$hwm" 200 MB) |"
  local charging_p99
  charging_p99="$(value charging 1 to-receipt p99_ms)"
  echo "| viewing charge on the charging screen p99, \"计算\" to the receipt shown (3 classes, no print) | $(or_na "$charging_p99") ms | < 50 ms | $(verdict_below "$charging_p99" 50 ms) |"
}

report_lookups() {
  local sessions
  echo "## Lookup (\`select top 1 * from userinfo where cardno =N\`, random N)"
  echo
  echo "| sessions | lookups/s | median ms | p90 ms | p99 ms | max ms | failed | server CPU ms per lookup |"
  echo "|---|---|---|---|---|---|---|---|"
  for sessions in 1 8; do
    echo "| $sessions | $(figure lookup $sessions lookup rate) | $(figure lookup $sessions lookup p50_ms) | $(figure lookup $sessions lookup p90_ms) | $(figure lookup $sessions lookup p99_ms) | $(figure lookup $sessions lookup max_ms) | $(figure lookup $sessions lookup failed) | $(or_na "$(per_operation_ms lookup $sessions lookup)") |"
  done
}

charge_row() { # LABEL SCENARIO WORKERS
  echo "| $1 | $(figure "$2" "$3" booking rate) | $(figure "$2" "$3" booking p50_ms) | $(figure "$2" "$3" booking p90_ms) | $(figure "$2" "$3" booking p99_ms) | $(figure "$2" "$3" booking failed) | $(or_na "$(per_operation_ms "$2" "$3" booking)") | $(figure "$2" "$3" booking cpu_s) |"
}

report_charges() {
  local step
  echo "## Viewing charge (status row, stage 3 classes, tvk_usercharge, receipt, tvk_Insopercode)"
  echo
  echo "Bookings/s count status-0 bookings only; latency is the whole charge as the operator waits"
  echo "for it."
  echo
  echo "| who | bookings/s | median ms | p90 ms | p99 ms | failed | server CPU ms per booking | client process CPU s |"
  echo "|---|---|---|---|---|---|---|---|"
  charge_row "server, 1 session" charge 1
  charge_row "server, 8 sessions" charge 8
  charge_row "server, 32 sessions" charge 32
  charge_row "direct SQLite, 1 thread" direct-charge 1
  charge_row "direct SQLite, 8 threads" direct-charge 8
  echo
  echo "Median ms of each step (stage = delete + 3 inserts, each its own transaction):"
  echo
  echo "| step | server 1 | server 8 | direct 1 | direct 8 |"
  echo "|---|---|---|---|---|"
  for step in status stage usercharge receipt opercode; do
    echo "| $step | $(figure charge 1 "$step" p50_ms) | $(figure charge 8 "$step" p50_ms) | $(figure direct-charge 1 "$step" p50_ms) | $(figure direct-charge 8 "$step" p50_ms) |"
  done
}

report_pages() {
  local series
  echo "## Subscriber query pages (1 session, Provider_QueryUser; the first and last page include their min/max request)"
  echo
  echo "| page | median ms | p90 ms | p99 ms | max ms | verdict (p99 < 5 ms) |"
  echo "|---|---|---|---|---|---|"
  for series in $page_series; do
    echo "| $series | $(figure page 1 "$series" p50_ms) | $(figure page 1 "$series" p90_ms) | $(figure page 1 "$series" p99_ms) | $(figure page 1 "$series" max_ms) | $(verdict_below "$(value page 1 "$series" p99_ms)" 5 ms) |"
  done
}

paging_operations="first next previous last"
paging_positions="start middle end"

# slowest_paging: "OPERATION at POSITION|P99" of the client's page with the highest p99.
slowest_paging() {
  local operation position p99 worst="" worst_p99=""
  for operation in $paging_operations; do
    for position in $paging_positions; do
      p99="$(value paging 1 "$operation-$position" p99_ms)"
      if [ -n "$p99" ] && { [ -z "$worst_p99" ] || awk -v a="$p99" -v b="$worst_p99" 'BEGIN { exit !(a > b) }'; }; then
        worst="$operation at $position" worst_p99="$p99"
      fi
    done
  done
  echo "$worst|$worst_p99"
}

# verdict_ratio_below RATIO GOAL: "met" when the ratio stays under the goal.
verdict_ratio_below() {
  [ -z "$1" ] && { echo "no figure"; return; }
  awk -v m="$1" -v g="$2" 'BEGIN { if (m < g) print "met"; else printf "**missed**: %.2f× (goal < %.2f×)\n", m, g }'
}

report_paging() {
  local operation position
  echo "## Keyset paging through the client's data sets (tvk-paging: KeysetPager, ClientDataSet, ServerConnection)"
  echo
  echo "Each page from the click to its rows in the page data set; first and last include their"
  echo "min/max request. Windows of 1000 card numbers at the start, in the middle and at the end;"
  echo "$paging_repetitions repetitions, the positions taking turns."
  echo
  echo "| page | position | median ms | p90 ms | p99 ms | max ms | verdict (p99 < 10 ms) |"
  echo "|---|---|---|---|---|---|---|"
  for operation in $paging_operations; do
    for position in $paging_positions; do
      echo "| $operation | $position | $(figure paging 1 "$operation-$position" p50_ms) | $(figure paging 1 "$operation-$position" p90_ms) | $(figure paging 1 "$operation-$position" p99_ms) | $(figure paging 1 "$operation-$position" max_ms) | $(verdict_below "$(value paging 1 "$operation-$position" p99_ms)" 10 ms) |"
    done
  done
  echo
  echo "| page | slowest position ÷ fastest (median) | verdict (< 2×) |"
  echo "|---|---|---|"
  for operation in $paging_operations; do
    echo "| $operation | $(figure paging 1 "$operation-ratio" ratio)× | $(verdict_ratio_below "$(value paging 1 "$operation-ratio" ratio)" 2) |"
  done
}

report_userofclass() {
  echo "## UserofClass (\`select * from UserofClass\`, 1 session)"
  echo
  echo "| median ms | p90 ms | p99 ms | max ms | server CPU ms per query |"
  echo "|---|---|---|---|---|"
  echo "| $(figure userofclass 1 userofclass p50_ms) | $(figure userofclass 1 userofclass p90_ms) | $(figure userofclass 1 userofclass p99_ms) | $(figure userofclass 1 userofclass max_ms) | $(or_na "$(per_operation_ms userofclass 1 userofclass)") |"
}

report_charging() {
  local series
  echo "## Viewing charge on the charging screen (tvk-charging: TFrame19, its data module, one ServerConnection)"
  echo
  echo "One charge of three classes after another, subscribers far apart in the store: from pressing"
  echo "\"计算\" to the receipt shown in the cancellation tab's data set. The client's own time is"
  echo "its thread's CPU time; waiting is the rest (the server's work, the loopback round trips, any"
  echo "wait for a CPU). The whole click adds the status row read again and the tree rebuilt."
  echo "Requests per charge: $(figure charging 1 requests per_charge); subscribers passed over: $(figure charging 1 requests skipped)."
  echo
  echo "| series | median ms | p90 ms | p99 ms | max ms |"
  echo "|---|---|---|---|---|"
  for series in to-receipt client-cpu waiting whole-click; do
    echo "| $series | $(figure charging 1 "$series" p50_ms) | $(figure charging 1 "$series" p90_ms) | $(figure charging 1 "$series" p99_ms) | $(figure charging 1 "$series" max_ms) |"
  done
}

report_memory() {
  echo "## Server memory (charge at 32 sessions)"
  echo
  echo "| VmRSS, highest sample during the run | VmHWM after the run (peak of the server's life) | goal |"
  echo "|---|---|---|"
  echo "| $(or_na "$(memory_mb rss_peak_kb)") MB | $(or_na "$(memory_mb hwm_kb)") MB | < 200 MB |"
}

write_report() {
  results_file="$1"
  local section
  report_header
  for section in report_targets report_lookups report_charges report_pages report_paging \
    report_charging report_userofclass report_memory; do
    echo
    "$section"
  done
}
