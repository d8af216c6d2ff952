# Front door for the CMake build. `make test` builds twice (optimised, and
# with AddressSanitizer + UndefinedBehaviorSanitizer), runs every test in
# both, and runs the thread tests under ThreadSanitizer. `make ci` adds a
# clang build, a Release build and the format check.
BUILD   ?= build
ASAN    ?= build-asan
TSAN    ?= build-tsan
CLANG   ?= build-clang
RELEASE ?= build-release
FUZZ    ?= build-fuzz
# Seconds each fuzz target runs in `make fuzz`, and the targets run.
FUZZ_TIME ?= 60
FUZZ_TARGETS ?= nied_files_fuzz modules_fuzz handles_fuzz gateway_fuzz cli_fuzz cli_run_fuzz generator_fuzz
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX  ?= /usr/local
CMAKE_FLAGS ?=
# Every test program also runs whole in a shuffled order.
CTEST   = GTEST_SHUFFLE=1 ctest --output-on-failure -j $(JOBS)

.PHONY: all deps build asan tsan clang release test test-release test-asan test-tsan \
	test-clang test-release-opt ci fuzz demo bench bench-sweep bench-count install format format-check clean

all: build

deps:
	bash .ci/deps

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPTSEQ_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

asan:
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DPTSEQ_WERROR=ON -DPTSEQ_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN) -j $(JOBS)

# Only the programs labelled `threads` are built and run under ThreadSanitizer.
tsan:
	cmake -S . -B $(TSAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPTSEQ_WERROR=ON -DPTSEQ_TSAN=ON $(CMAKE_FLAGS)
	cmake --build $(TSAN) -j $(JOBS) --target ptseq_thread_tests

clang:
	cmake -S . -B $(CLANG) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPTSEQ_WERROR=ON \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	cmake --build $(CLANG) -j $(JOBS)

release:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DPTSEQ_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(RELEASE) -j $(JOBS)

test-release: build
	cd $(BUILD) && $(CTEST)

test-asan: asan
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
		$(CTEST) -LE no-sanitizer

test-tsan: tsan
	cd $(TSAN) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 $(CTEST) -L threads

test-clang: clang
	cd $(CLANG) && $(CTEST)

test-release-opt: release
	cd $(RELEASE) && $(CTEST)

test: test-release test-asan test-tsan

ci: format-check test test-clang test-release-opt

# Every fuzz target for FUZZ_TIME seconds from its seed corpus; a finding fails.
fuzz:
	cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPTSEQ_WERROR=ON -DPTSEQ_FUZZ=ON \
		-DPTSEQ_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	cmake --build $(FUZZ) -j $(JOBS) --target ptseq_fuzzers
	bash fuzz/run.sh $(FUZZ) $(FUZZ_TIME) $(FUZZ_TARGETS)

# The tool on a small example of each generator, and one plot.
DEMO_RUNS = "sobol -d 3" "halton -d 3" "revhalton -d 3" "faure -d 3" "niederreiter -d 3 -b 3"
demo: build
	@for run in $(DEMO_RUNS); do echo "ptseq $$run -n 8"; $(BUILD)/tools/ptseq/ptseq $$run -n 8 || exit 1; done
	$(BUILD)/tools/ptseq/ptseq sobol -d 2 -n 1024 --scramble 1 --plot $(BUILD)/demo.svg -o /dev/null
	@echo "plot: $(BUILD)/demo.svg"

# Every benchmark, then the table of ratios peer/ours (bench/ratio_table.py).
bench:
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DPTSEQ_BENCH=ON -DPTSEQ_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD)-bench -j $(JOBS)
	cmake --build $(BUILD)-bench --target run_benchmarks

# Every family's cost per coordinate at d = 1 ... 64 and around the powers of
# two (bench/sweep_bench.cpp), drawn as $(BUILD)-bench/sweep.svg (the JSON
# beside it); SWEEP_CPU=3 pins the run to that core with taskset.
SWEEP_CPU ?=
bench-sweep:
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DPTSEQ_BENCH=ON -DPTSEQ_TESTS=OFF \
		-DPTSEQ_SWEEP_PREFIX="$(if $(SWEEP_CPU),taskset -c $(SWEEP_CPU))" $(CMAKE_FLAGS)
	cmake --build $(BUILD)-bench -j $(JOBS) --target sweep_bench
	cmake --build $(BUILD)-bench --target run_bench_sweep

# Instructions of a fixed workload under callgrind: repeatable where times are not.
bench-count:
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DPTSEQ_BENCH=ON -DPTSEQ_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD)-bench -j $(JOBS) --target count_workload
	cmake --build $(BUILD)-bench --target run_bench_count

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

SOURCES = git ls-files '*.cpp' '*.hpp' '*.h' '*.c'

format:
	find ptseq.h ptseq.hpp core sobol halton faure niederreiter gateway host tools tests bench examples fuzz python \
		\( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.c' \) 2>/dev/null | xargs clang-format -i

format-check:
	$(SOURCES) | xargs clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) $(CLANG) $(RELEASE) $(FUZZ) $(BUILD)-bench
