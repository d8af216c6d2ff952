// An arithmetic-average Asian call priced three ways: plain Monte Carlo,
// scrambled Sobol points with the standard construction of the Brownian
// path, and scrambled Sobol points with the Brownian bridge.
//
// The asset follows a geometric Brownian motion S_t = S0 exp((r - sigma^2/2) t
// + sigma W_t), observed on 16 dates t_i = i T / 16; the payoff is
// exp(-r T) max(mean_i S_{t_i} - K, 0). Each method gives the mean of R
// independent replicates of n paths and its standard error; replicate r
// uses the seed SEED + r (grand's Mersenne twister for Monte Carlo, the
// scrambling seed for Sobol).
//
// The Sobol estimates are the same bytes as examples/asian_option.py gives
// in Python for the same seed: ptseq_brownian gives Python's paths bit for
// bit, and the sums here run from the first term to the last, as there.
//
// With the toolbox loaded (exec("build/scilab/loader.sce", -1)):
//   exec("examples/asian_option.sce", -1);
// asian_seed, asian_replicates and asian_points, when defined, replace the
// seed 7, the 32 replicates and the 4096 paths; the results are left in
// asian_methods, asian_estimates and asian_errors.

S0 = 100; K = 100; rate = 0.05; sigma = 0.2; T = 1;
dates = 16;
times = (1:dates) / dates * T;
if ~exists("asian_seed") then
    asian_seed = 7;
end
if ~exists("asian_replicates") then
    asian_replicates = 32;
end
if ~exists("asian_points") then
    asian_points = 4096;
end

// x(1) + x(2) + ... + x($), added in that order.
function s = running_sum(x)
    c = cumsum(x);
    s = c($);
endfunction

// The discounted payoffs of the paths w (n x dates, W at the dates).
function p = payoffs(w, S0, K, rate, sigma, T, times)
    [n, m] = size(w);
    s = S0 * exp(sigma * w + repmat((rate - sigma * sigma / 2) * times, n, 1));
    total = s(:, 1);
    for i = 2:m
        total = total + s(:, i);
    end
    p = exp(-rate * T) * max(total / m - K, 0);
endfunction

asian_methods = ["Monte Carlo"; "Sobol, standard"; "Sobol, bridge"];
asian_estimates = zeros(3, 1);
asian_errors = zeros(3, 1);
n = asian_points;
R = asian_replicates;
increments = sqrt(diff([0 times]));
constructions = ["" "standard" "bridge"];
for k = 1:3
    means = zeros(R, 1);
    for r = 1:R
        seed = asian_seed + r - 1;
        if k == 1 then
            grand("setgen", "mt");
            grand("setsd", seed);
            z = grand(n, dates, "nor", 0, 1);
            w = cumsum(z .* repmat(increments, n, 1), "c");
        else
            g = ptseq_new("sobol", dates, "seed", seed);
            w = ptseq_brownian(g, n, times, constructions(k));
            ptseq_free(g);
        end
        means(r) = running_sum(payoffs(w, S0, K, rate, sigma, T, times)) / n;
    end
    mean_of_means = running_sum(means) / R;
    d = means - mean_of_means;
    asian_estimates(k) = mean_of_means;
    asian_errors(k) = sqrt(running_sum(d .* d) / (R - 1) / R);
end

mprintf("Asian call, S0 = %g, K = %g, r = %g, sigma = %g, T = %g, %d dates;\n", S0, K, rate, sigma, T, dates);
mprintf("%d replicates of %d paths, seeds %d ... %d\n", R, n, asian_seed, asian_seed + R - 1);
mprintf("%-18s%12s%12s%18s\n", "method", "estimate", "std error", "MC error / error");
for k = 1:3
    mprintf("%-18s%12.6f%12.2e%18.1f\n", asian_methods(k), asian_estimates(k), asian_errors(k), ..
        asian_errors(1) / asian_errors(k));
end
clear S0 K rate sigma T dates times n R increments constructions k means r seed z w g mean_of_means d running_sum payoffs;
