# Pagewright: `make test` and `make run` are the whole set-up.
.PHONY: all deps build test test-default test-asan run bench fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset default
	cmake --build --preset default

test-default: deps
	cmake --preset default
	cmake --build --preset default
	ctest --preset default

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

test: test-default test-asan

run: build
	@if [ -x build/default/bin/pw ]; then build/default/bin/pw; \
	else echo "The program pw is not part of this build."; fi

bench: deps
	cmake --preset bench
	cmake --build --preset bench
	@status=0; for b in build/bench/bin/bench_*; do \
		[ -x "$$b" ] || continue; \
		"$$b" || { echo "$$b failed (exit status $$?)"; status=1; }; \
	done; exit $$status

# FUZZ_SECONDS per target (default 60), FUZZ_TARGETS to choose some, FUZZ_JOBS processes each.
fuzz:
	@bash scripts/install-deps.sh fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz
	@bash scripts/fuzz.sh

clean:
	rm -rf build
