#!/usr/bin/env bash
# Statement import, side by side with other tools on the very same generated files:
#   1. quillory-cli import --dry-run against ofxdump (Debian package ofx) on OFX files;
#   2. the statement readers alone (Google Benchmark import_bench) against wc -l;
#   3. a full import into a fresh budget file against the same rows inserted by sqlite3 in one
#      transaction.
# Statements of 10,000, 40,000 and 200,000 transactions are generated as OFX (SGML and XML),
# QIF and CSV. ofxdump's cost grows with the square of the statement, so it runs up to 40,000.
#
# Usage: bench/compare_import.sh [BUILD_DIR]   (default: build-release, the release preset)
#   cmake --preset release && cmake --build --preset release --target quillory-cli import_bench
#   (and ofx_bench, whose full read and tag scan are then set against wc -l as well)
# Environment: SIZES="10000 40000 200000", RUNS=3 (best of), KEEP=1 keeps the work folder.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build-release}" && pwd)"
CLI="$BUILD/src/cli/quillory-cli"
BENCH="$BUILD/bench/import_bench"
SIZES="${SIZES:-10000 40000 200000}"
RUNS="${RUNS:-3}"
OFXDUMP_MAX=40000

for tool in "$CLI" "$BENCH"; do
  [[ -x "$tool" ]] || { echo "missing $tool: build the release preset first" >&2; exit 1; }
done
for tool in ofxdump sqlite3 wc awk; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/bootstrap installs it)" >&2; exit 1; }
done

WORK="$(mktemp -d)"
if [[ "${KEEP:-0}" != 1 ]]; then trap 'rm -rf "$WORK"' EXIT; fi
# quillory-cli keeps its settings in the home folder: use one of our own.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
mkdir -p "$HOME"
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen

# --- statements --------------------------------------------------------------------------------

# One awk program writes every form of a statement of n transactions; the rows are the same in
# each: date, amount, payee, memo, reference.
generate() {
  local n=$1 dir=$2
  awk -v n="$n" -v dir="$dir" '
  function two(x) { return sprintf("%02d", x) }
  BEGIN {
    split("GROCERY MART|ACME UTILITIES|CITY TRANSIT|COFFEE & BAGELS|PAYROLL DEPOSIT|" \
          "HARDWARE DEPOT|PHARMACY PLUS|BOOK NOOK|FUEL STOP|STREAMING CO", payees, "|")
    split("POS PURCHASE|BILL PAYMENT|CARD 4411|DEBIT CARD PURCHASE|DIRECT DEPOSIT|" \
          "ONLINE ORDER|RECURRING|CONTACTLESS|AUTOPAY|SUBSCRIPTION", memos, "|")
    sgml = dir "/stmt_" n ".ofx"; xml = dir "/stmt_" n "_xml.ofx"
    qif = dir "/stmt_" n ".qif"; csv = dir "/stmt_" n ".csv"; sql = dir "/stmt_" n ".sql"

    printf "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\n" > sgml
    printf "CHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>\n" > sgml
    printf "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>" > sgml
    printf "<DTSERVER>20250101120000<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>\n" > sgml
    printf "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\n" > sgml
    printf "<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>121000358<ACCTID>0123456789" > sgml
    printf "<ACCTTYPE>CHECKING</BANKACCTFROM>\n<BANKTRANLIST><DTSTART>20100101<DTEND>20251231\n" > sgml

    printf "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n" > xml
    printf "<?OFX OFXHEADER=\"200\" VERSION=\"220\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" " > xml
    printf "NEWFILEUID=\"NONE\"?>\n<OFX>\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE>" > xml
    printf "<SEVERITY>INFO</SEVERITY></STATUS><DTSERVER>20250101120000</DTSERVER>" > xml
    printf "<LANGUAGE>ENG</LANGUAGE></SONRS></SIGNONMSGSRSV1>\n<BANKMSGSRSV1><STMTTRNRS>" > xml
    printf "<TRNUID>1</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>\n" > xml
    printf "<STMTRS><CURDEF>USD</CURDEF><BANKACCTFROM><BANKID>121000358</BANKID>" > xml
    printf "<ACCTID>0123456789</ACCTID><ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM>\n" > xml
    printf "<BANKTRANLIST><DTSTART>20100101</DTSTART><DTEND>20251231</DTEND>\n" > xml

    printf "!Type:Bank\n" > qif
    printf "Date,Description,Memo,Amount,Reference\n" > csv
    printf "BEGIN;\n" > sql

    for (i = 0; i < n; i++) {
      y = 2010 + int(i / 336) % 16; m = int(i / 28) % 12 + 1; d = i % 28 + 1
      k = i % 10; income = (k == 4)
      cents = (i * 7919) % 250000 + 1
      if (income) cents = cents * 3
      amount = sprintf("%s%d.%02d", income ? "" : "-", int(cents / 100), cents % 100)
      payee = payees[k + 1] " " (i % 97); memo = memos[(i * 3) % 10 + 1]
      ref = sprintf("%04d%02d%02d-%07d", y, m, d, i)
      date = y two(m) two(d)
      type = income ? "CREDIT" : "DEBIT"

      printf "<STMTTRN>\n<TRNTYPE>%s\n<DTPOSTED>%s120000.000[-5:EST]\n<TRNAMT>%s\n" \
             "<FITID>%s\n<NAME>%s\n<MEMO>%s\n</STMTTRN>\n", type, date, amount, ref, payee, memo > sgml
      xpayee = payee; gsub(/&/, "\\&amp;", xpayee)
      printf "<STMTTRN><TRNTYPE>%s</TRNTYPE><DTPOSTED>%s120000.000[-5:EST]</DTPOSTED>" \
             "<TRNAMT>%s</TRNAMT><FITID>%s</FITID><NAME>%s</NAME><MEMO>%s</MEMO></STMTTRN>\n", \
             type, date, amount, ref, xpayee, memo > xml
      printf "D%s/%s/%d\nT%s\nP%s\nM%s\n^\n", two(m), two(d), y, amount, payee, memo > qif
      printf "%s/%s/%d,%s,%s,%s,%s\n", two(m), two(d), y, payee, memo, amount, ref > csv
      printf "INSERT INTO transactions (tdate, typeid, inflow, outflow, catid, notes, atid, " \
             "reference, stamp) VALUES (\x27%d-%s-%s\x27, %d, %d, %d, 0, \x27%s\x27, 0, " \
             "\x27%s\x27, \x272025-01-01 12:00:00\x27);\n", y, two(m), two(d), income ? 2 : 1, \
             income ? cents * 100 : 0, income ? 0 : cents * 100, memo, ref > sql
    }
    printf "</BANKTRANLIST><LEDGERBAL><BALAMT>100.00<DTASOF>20251231</LEDGERBAL>\n" > sgml
    printf "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n" > sgml
    printf "</BANKTRANLIST><LEDGERBAL><BALAMT>100.00</BALAMT><DTASOF>20251231</DTASOF>" > xml
    printf "</LEDGERBAL>\n</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n" > xml
    printf "COMMIT;\n" > sql
  }'
}

# --- timing ------------------------------------------------------------------------------------

now() { date +%s%N; }
# Seconds of the fastest of RUNS runs of a command (its output discarded); "failed" when the
# command fails, unless it is another tool whose exit code says nothing (ANY=1).
best_of() {
  local runs=$1; shift
  local best="" start end status
  for ((r = 0; r < runs; r++)); do
    start=$(now)
    status=0
    "$@" >/dev/null 2>&1 || status=$?
    end=$(now)
    if ((status != 0)) && [[ "${ANY:-0}" != 1 ]]; then echo failed; return; fi
    local t=$((end - start))
    if [[ -z "$best" || $t -lt $best ]]; then best=$t; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}
ratio() {
  if [[ "$1" == failed || "$2" == failed ]]; then echo "-"; return; fi
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'
}
# "ok" when value op limit holds.
verdict() {
  if [[ "$1" == "-" ]]; then echo "not measured"; return; fi
  awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN {
    ok = (op == ">=") ? v >= l : v <= l; printf "%s", ok ? "ok" : "MISSED" }'
}
row() { printf "%-34s %10s %10s %9s   %s\n" "$@"; }
times() { if [[ "$1" == "-" ]]; then echo "-"; else echo "$1×"; fi; }
# A time for the table.
secs() { if [[ "$1" == failed ]]; then echo failed; else echo "$1s"; fi; }

# --- the run -----------------------------------------------------------------------------------

echo "Generating statements (${SIZES// /, } transactions) in $WORK"
for n in $SIZES; do generate "$n" "$WORK"; done
ls -l "$WORK"/stmt_* | awk '{ printf "  %-28s %12d bytes\n", $9, $5 }' | sed "s|$WORK/||"

# A budget file as a user would have it: categories and a few learnt patterns.
TEMPLATE="$WORK/template.qlyf"
"$CLI" create "$TEMPLATE" >/dev/null
for c in Groceries Utilities Transport Coffee Hardware Pharmacy Books Fuel Streaming; do
  "$CLI" categories --file "$TEMPLATE" --add "$c" --type expense >/dev/null
done
"$CLI" categories --file "$TEMPLATE" --add Salary --type income >/dev/null
sqlite3 "$TEMPLATE" "INSERT INTO catimle (patterntype, pattern, catid) VALUES
  (0,'GROCERY MART',1),(0,'ACME UTILITIES',2),(0,'CITY TRANSIT',3),(0,'COFFEE',4),
  (0,'HARDWARE',5),(0,'PHARMACY',6),(0,'BOOK NOOK',7),(0,'FUEL STOP',8),(0,'STREAMING',9),
  (0,'PAYROLL',10);"
DRY="$WORK/dry.qlyf"
cp "$TEMPLATE" "$DRY"

echo
echo "1. quillory-cli import --dry-run against ofxdump (best of $RUNS; ofxdump once)"
row "statement" "quillory" "ofxdump" "ratio" "goal"
declare -A dry
for n in $SIZES; do
  for form in "" _xml; do
    f="$WORK/stmt_${n}${form}.ofx"
    dry[$n$form]=$(best_of "$RUNS" "$CLI" import --file "$DRY" --dry-run "$f")
    if ((n <= OFXDUMP_MAX)); then
      o=$(ANY=1 best_of 1 ofxdump "$f")
      r=$(ratio "$o" "${dry[$n$form]}")
      goal=""
      if ((n == OFXDUMP_MAX)); then goal="≥ 40× faster: $(verdict "$r" ">=" 40)"; fi
      row "ofx$form $n" "$(secs "${dry[$n$form]}")" "$(secs "$o")" "$(times "$r")" "$goal"
    else
      row "ofx$form $n" "$(secs "${dry[$n$form]}")" "(skipped)" "" ""
    fi
  done
done
for kind in qif csv; do
  for n in $SIZES; do
    dry[$kind$n]=$(best_of "$RUNS" "$CLI" import --file "$DRY" --dry-run "$WORK/stmt_$n.$kind")
    row "$kind $n" "$(secs "${dry[$kind$n]}")" "" "" ""
  done
done
if [[ " $SIZES " == *" 40000 "* && " $SIZES " == *" 200000 "* ]]; then
  echo "   linear: 200,000 against 40,000 (goal ≤ 5.5×)"
  for key in "" _xml; do
    r=$(ratio "${dry[200000$key]}" "${dry[40000$key]}")
    row "   ofx$key" "" "" "$(times "$r")" "$(verdict "$r" "<=" 5.5)"
  done
  for kind in qif csv; do
    r=$(ratio "${dry[${kind}200000]}" "${dry[${kind}40000]}")
    row "   $kind" "" "" "$(times "$r")" "$(verdict "$r" "<=" 5.5)"
  done
fi

echo
echo "2. The readers alone (import_bench, real time) against wc -l (best of $RUNS)"
row "statement" "reader" "wc -l" "ratio" "goal"
csv_out="$WORK/readers.csv"
QUILLORY_BENCH_STATEMENTS="$WORK" "$BENCH" --benchmark_format=csv >"$csv_out" 2>/dev/null
for n in $SIZES; do
  for f in "stmt_$n.ofx" "stmt_${n}_xml.ofx" "stmt_$n.qif" "stmt_$n.csv"; do
    # "Reader/FILE/real_time",iterations,real_time,cpu_time,time_unit,...; the unit is ms.
    t=$(awk -F, -v name="\"Reader/$f/real_time\"" '$1 == name { printf "%.4f", $3 / 1000 }' \
      "$csv_out")
    [[ -n "$t" ]] || { row "$f" "(no reader)" "" "" ""; continue; }
    w=$(best_of "$RUNS" wc -l "$WORK/$f")
    r=$(ratio "$t" "$w")
    goal=""
    if [[ "$f" == *.ofx ]]; then goal="≤ 20× wc -l: $(verdict "$r" "<=" 20)"; fi
    row "$f" "$(secs "$t")" "$(secs "$w")" "$(times "$r")" "$goal"
  done
done

# The OFX reader's own benchmark, when built: its full read and its tag scan (the reader without
# making records) against wc -l on the very files it generates.
OFX_BENCH="$BUILD/bench/ofx_bench"
if [[ -x "$OFX_BENCH" ]]; then
  echo "   ofx_bench (the OFX reader's own, in memory; Scan: tags only, no records):"
  mkdir -p "$WORK/ofx_bench"
  QUILLORY_BENCH_DUMP="$WORK/ofx_bench" "$OFX_BENCH" --benchmark_format=csv \
    >"$WORK/ofx_bench.csv" 2>/dev/null
  for n in 10000 40000 200000; do
    for form in sgml xml; do
      f="$WORK/ofx_bench/${form}_$n.ofx"
      [[ -f "$f" ]] || continue
      w=$(best_of "$RUNS" wc -l "$f")
      Form=$([[ $form == sgml ]] && echo Sgml || echo Xml)
      for variant in "" Scan; do
        t=$(awk -F, -v name="\"BM_Ofx$Form$variant/$n\"" '$1 == name { printf "%.4f", $3 / 1000 }' \
          "$WORK/ofx_bench.csv")
        r=$(ratio "$t" "$w")
        row "   BM_Ofx$Form$variant/$n" "$(secs "$t")" "$(secs "$w")" "$(times "$r")" \
          "≤ 20× wc -l: $(verdict "$r" "<=" 20)"
      done
    done
  done
fi

echo
echo "3. A full import into a fresh budget file against sqlite3 inserting the same rows"
row "statement" "quillory" "sqlite3" "ratio" "goal"
full_import() { cp "$TEMPLATE" "$WORK/full.qlyf" && "$CLI" import --file "$WORK/full.qlyf" "$1"; }
bare_insert() { cp "$TEMPLATE" "$WORK/bare.qlyf" && sqlite3 "$WORK/bare.qlyf" <"$1"; }
for n in $SIZES; do
  for f in "stmt_$n.ofx" "stmt_$n.qif" "stmt_$n.csv"; do
    q=$(best_of "$RUNS" full_import "$WORK/$f")
    s=$(best_of "$RUNS" bare_insert "$WORK/stmt_$n.sql")
    r=$(ratio "$q" "$s")
    goal=""
    if ((n == 200000)); then goal="≤ 3×: $(verdict "$r" "<=" 3)"; fi
    row "$f" "$(secs "$q")" "$(secs "$s")" "$(times "$r")" "$goal"
  done
done
# The rows stored are the rows generated.
stored=$(sqlite3 "$WORK/full.qlyf" "SELECT count(*) FROM transactions")
echo "   (last full import stored $stored rows)"
