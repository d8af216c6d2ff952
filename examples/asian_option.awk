# The Asian call of examples/asian_option.py from Brownian paths in CSV, a
# path per line: its replicate (0, 1, ...), then W(t_1) ... W(t_m) at the
# dates t_i = i T / m, as `ptseq sobol -d 16 --brownian 16 --scramble SEED
# --replicates R -f csv` writes them. Prints the estimate and its standard
# error: the mean of the R replicate means, and their sample standard
# deviation over sqrt(R). Every sum runs in the order of the lines, as the
# Python and Scilab versions add theirs, and awk's exp is the C library's,
# so the figures are theirs to the last digit.
#
#   ptseq sobol -d 16 -n 4096 --scramble 7 --replicates 32 --brownian 16 \
#       --construction bridge -f csv | awk -f examples/asian_option.awk
BEGIN {
    FS = ","
    S0 = 100; K = 100; rate = 0.05; sigma = 0.2; T = 1
    discount = exp(-rate * T)
    drift = rate - sigma * sigma / 2
    R = 0
}
{
    m = NF - 1
    total = 0
    for (i = 1; i <= m; i++)
        total += S0 * exp(sigma * $(i + 1) + drift * (i / m * T))
    payoff = total / m - K
    if (payoff < 0) payoff = 0
    r = $1 + 0
    sum[r] += discount * payoff
    count[r]++
    if (r + 1 > R) R = r + 1
}
END {
    if (R < 2) {
        print "asian_option.awk: a standard error needs at least 2 replicates" > "/dev/stderr"
        exit 1
    }
    mean = 0
    for (r = 0; r < R; r++) {
        means[r] = sum[r] / count[r]
        mean += means[r]
    }
    mean /= R
    squares = 0
    for (r = 0; r < R; r++) squares += (means[r] - mean) * (means[r] - mean)
    printf "estimate %.17g std error %.17g\n", mean, sqrt(squares / (R - 1) / R)
}
