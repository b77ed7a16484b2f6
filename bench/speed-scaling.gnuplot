# The scaling of a notification, drawn by scripts/bench.sh: time and
# instructions per insertion against the entries it highlights, 10^3 to 10^6,
# the command beside the baseline that makes the same host calls. Flat lines
# are linear work; a line that rises is work that grows faster than the entries.
#
#   gnuplot -e "data='FILE'; picture='OUT.svg'; stamp='TEXT'" bench/speed-scaling.gnuplot
#
# FILE has a line per size: entries, nanoseconds per insertion of the command
# and of the baseline (medians), then instructions per insertion of each.
if (!exists("data") || !exists("picture")) {
  print "speed-scaling.gnuplot: wants -e \"data='FILE'; picture='OUT.svg'\""
  exit status 2
}
if (!exists("stamp")) { stamp = "" }

set terminal svg size 960,420 dynamic enhanced font "sans,12" background rgb "white"
set output picture
set multiplot layout 1,2 title "Per insertion, against the entries a notification highlights (".stamp.")"

set logscale x 10
set xrange [500:2000000]
set format x "10^{%T}"
set xlabel "entries highlighted by one notification"
set grid xtics ytics lc rgb "#dddddd"
set key bottom right box opaque
set yrange [0:*]
set style line 1 lc rgb "#1f77b4" lw 2 pt 7 ps 0.8
set style line 2 lc rgb "#ff7f0e" lw 2 pt 5 ps 0.8 dt 2

set title "time (medians)"
set ylabel "nanoseconds per insertion"
plot data using 1:2 with linespoints ls 1 title "command", \
     data using 1:3 with linespoints ls 2 title "baseline"

set title "instructions (callgrind)"
set ylabel "instructions per insertion"
plot data using 1:4 with linespoints ls 1 title "command", \
     data using 1:5 with linespoints ls 2 title "baseline"

unset multiplot
