# Turns the figures of repeated runs (ROUND and SERVERCPUROUND lines, as bench/run stores
# them) into one RESULT line per scenario, worker count and series, and one SERVERCPU line per
# scenario and worker count:
# - ok, failed, warmup_ok, seconds and CPU seconds are summed, the rate is computed from the sums;
# - the mean is weighted by the rounds' counts, max is the highest;
# - p50, p90 and p99 are the median of the rounds' figures (samples are not kept across
#   programs, so this is the robust middle rather than a pooled percentile).
# Other lines pass through unchanged.

function fields(line, kv,    i, pair) {
    delete kv
    for (i = 2; i <= NF; i++) {
        split($i, pair, "=")
        kv[pair[1]] = pair[2]
    }
}

function median(values, n,    sorted, i, j, t) {
    for (i = 1; i <= n; i++)
        sorted[i] = values[i]
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
            t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
        }
    return sorted[int((n + 1) / 2)]
}

$1 == "ROUND" {
    fields($0, kv)
    key = kv["scenario"] SUBSEP kv["workers"] SUBSEP kv["series"]
    if (!(key in rounds)) {
        order[++keys] = key
        scenario[key] = kv["scenario"]; workers[key] = kv["workers"]; series[key] = kv["series"]
    }
    n = ++rounds[key]
    ok[key] += kv["ok"]; failed[key] += kv["failed"]; seconds[key] += kv["seconds"]
    warmup[key] += kv["warmup_ok"]
    cpu[key] += kv["cpu_s"]; weighted[key] += kv["mean_ms"] * kv["ok"]
    if (kv["max_ms"] + 0 > max[key] + 0) max[key] = kv["max_ms"] + 0
    p50[key, n] = kv["p50_ms"]; p90[key, n] = kv["p90_ms"]; p99[key, n] = kv["p99_ms"]
    next
}

$1 == "SERVERCPUROUND" {
    fields($0, kv)
    cpukey = kv["scenario"] SUBSEP kv["workers"]
    if (!(cpukey in servercpu))
        cpuorder[++cpukeys] = cpukey
    servercpu[cpukey] += kv["cpu_s"]
    next
}

{ print }

END {
    for (k = 1; k <= keys; k++) {
        key = order[k]; n = rounds[key]
        for (i = 1; i <= n; i++) { a[i] = p50[key, i]; b[i] = p90[key, i]; c[i] = p99[key, i] }
        format = "RESULT scenario=%s workers=%s series=%s ok=%d failed=%d warmup_ok=%d"
        format = format " seconds=%.3f rate=%.2f"
        format = format " mean_ms=%.3f p50_ms=%.3f p90_ms=%.3f p99_ms=%.3f max_ms=%.3f cpu_s=%.2f"
        format = format " rounds=%d\n"
        rate = seconds[key] > 0 ? ok[key] / seconds[key] : 0
        mean = ok[key] > 0 ? weighted[key] / ok[key] : 0
        printf format, scenario[key], workers[key], series[key], ok[key], failed[key], warmup[key],
               seconds[key],
               rate, mean, median(a, n), median(b, n), median(c, n), max[key], cpu[key], n
    }
    for (k = 1; k <= cpukeys; k++) {
        split(cpuorder[k], part, SUBSEP)
        printf "SERVERCPU scenario=%s workers=%s cpu_s=%.2f\n", part[1], part[2], servercpu[cpuorder[k]]
    }
}
