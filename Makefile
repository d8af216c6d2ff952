# Front door for the CMake build. `make test` builds twice (optimised, and
# with AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test.
BUILD   ?= build
ASAN    ?= build-asan
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX  ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: all build asan test test-release test-asan demo bench install format clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPTSEQ_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

asan:
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DPTSEQ_WERROR=ON -DPTSEQ_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN) -j $(JOBS)

test-release: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: asan
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) -LE no-sanitizer

test: test-release test-asan

# The tool on a small example of each generator, and one plot.
DEMO_RUNS = "sobol -d 3" "halton -d 3" "revhalton -d 3" "faure -d 3" "niederreiter -d 3 -b 3"
demo: build
	@for run in $(DEMO_RUNS); do echo "ptseq $$run -n 8"; $(BUILD)/tools/ptseq/ptseq $$run -n 8 || exit 1; done
	$(BUILD)/tools/ptseq/ptseq sobol -d 2 -n 1024 --scramble 1 --plot $(BUILD)/demo.svg -o /dev/null
	@echo "plot: $(BUILD)/demo.svg"

bench:
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DPTSEQ_BENCH=ON -DPTSEQ_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD)-bench -j $(JOBS)
	cmake --build $(BUILD)-bench --target run_benchmarks

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

format:
	find core sobol halton faure niederreiter gateway host tools tests bench \
		\( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) 2>/dev/null | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN) $(BUILD)-bench
