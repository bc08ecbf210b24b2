#!/bin/bash
# grid_read_vs_pcl.sh: reads the same range-grid PLY files with cloudops and
# with PCL in one run and prints the ratio of the read times.
# Usage (from the repository root, after `make bench` and the peers' build.sh):
#   PEERS_BIN=build/peers-bin bench/grid_read_vs_pcl.sh
# The files (10^6 and 10^7 points, binary, float positions, colours) are the
# grid benchmark's scans, kept in $DIR (default build/grid-files). RUNS
# (default 3) runs of each; the median is taken.
set -eu
BENCH=${BENCH:-build/bench/bench/bench_grid}
PEERS_BIN=${PEERS_BIN:-build/peers-bin}
DIR=$(realpath -m "${DIR:-build/grid-files}")
RUNS=${RUNS:-3}
mkdir -p "$DIR"
median() { sort -g | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}'; }
# cloudops: the reader alone (file to record) and the whole open (the scan built).
CLOUDOPS_BENCH_DIR=$DIR "$BENCH" --benchmark_filter='BM_(RangeGridPlyRead|ScanOpen)/' \
    --benchmark_repetitions="$RUNS" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | grep '_median"' > "$DIR/cloudops.csv"
printf "points\tcloudops_read_s\tcloudops_open_s\tpcl_load_s\tpcl/read\tpcl/open\n"
for n in 1000000 10000000; do
    read_ms=$(grep "BM_RangeGridPlyRead/$n/" "$DIR/cloudops.csv" | cut -d, -f3)
    open_ms=$(grep "BM_ScanOpen/$n/" "$DIR/cloudops.csv" | cut -d, -f3)
    pcl_s=$(for i in $(seq 1 "$RUNS"); do
        "$PEERS_BIN/pcl_bench" voxel "$DIR/grid_$n.ply" | grep -o 'load_s=[0-9.]*' | cut -d= -f2
    done | median)
    awk -v n="$n" -v r="$read_ms" -v o="$open_ms" -v p="$pcl_s" \
        'BEGIN{printf "%d\t%.3f\t%.3f\t%.3f\t%.1f\t%.1f\n", n, r/1000, o/1000, p, p/(r/1000), p/(o/1000)}'
done
