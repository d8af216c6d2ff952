// Two independent generators side by side, and a scrambled Sobol estimate of
// the mean of prod(1 + (x_i - 1/2)) over [0, 1)^4 (exact value 1) with its
// standard error over 8 scramblings.
a = ptseq_new("halton", 2);
b = ptseq_new("niederreiter", 2, "base", 3);
mprintf("Halton: %s\n", sci2exp(ptseq_next(a, 3)));
mprintf("Niederreiter base 3: %s\n", sci2exp(ptseq_next(b, 3)));
mprintf("Halton, continued: %s\n", sci2exp(ptseq_next(a, 2)));
ptseq_free(a);
ptseq_free(b);
means = zeros(1, 8);
for r = 1:8
    x = ptseq_points("sobol", 1024, 4, "seed", r);
    means(r) = mean(prod(1 + (x - 0.5), "c"));
end
mprintf("estimate %.6f +- %.6f\n", mean(means), stdev(means) / sqrt(8));
