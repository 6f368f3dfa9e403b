# make run: install what is missing, build an optimised program and start it.
# make test: install what is missing, build with sanitizers and -Werror, run every test, check the formatting.
# make bench: optimised build with the benchmarks, run them; lists those above a limit or failing a check.
# make bench-check: compile the benchmarks' sources in the test build (its warnings, -Werror), as CI does.
# make lint: clang-tidy over the program's sources (.clang-tidy); LINT_BASE=<commit> limits it to
#   the sources changed since that commit and those that include a changed header.
# make headers: compile every header of src/ on its own, without precompiled headers.
# make format: clang-format over every C++ file (.clang-format).
JOBS ?= $(shell nproc)
RUN_DIR := build
TEST_DIR := build-test
LINT_DIR := build-lint
CXX_FILES = git ls-files -- '*.cpp' '*.h'

.PHONY: deps run build test bench lint lint-config headers format format-check clean

deps:
	@bash scripts/deps.sh

build: deps
	@cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOLT_TESTS=OFF -DVARNOLT_BENCH=OFF >/dev/null
	@cmake --build $(RUN_DIR) -j $(JOBS)

run: build
	./$(RUN_DIR)/varnolt

test: deps
	@cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNOLT_SANITIZE=ON -DVARNOLT_WERROR=ON -DVARNOLT_BENCH=OFF >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen ctest -j $(JOBS) --output-on-failure --timeout 600
	@$(MAKE) --no-print-directory format-check

.PHONY: bench-check
bench-check:
	@cmake --build $(TEST_DIR) -j $(JOBS) --target varnolt_bench_check >$(TEST_DIR)/bench-check.log 2>&1 \
		|| { grep -E 'warning|error' $(TEST_DIR)/bench-check.log; echo "make bench-check: see $(TEST_DIR)/bench-check.log"; exit 1; }
	@echo "bench-check: every benchmark source compiles without a warning"

bench: deps
	@cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOLT_TESTS=OFF -DVARNOLT_BENCH=ON >/dev/null
	@cmake --build $(RUN_DIR) -j $(JOBS)
	@failed=""; \
	for b in $(RUN_DIR)/bench/bench_*; do \
		[ -f "$$b" ] && [ -x "$$b" ] || continue; \
		echo "== $$b"; "$$b" || failed="$$failed $$(basename $$b)"; \
	done; \
	if [ -n "$$failed" ]; then \
		echo; echo "make bench: above a limit or a check failed:"; \
		for f in $$failed; do echo "  $$f"; done; exit 1; \
	fi; \
	echo; echo "make bench: every benchmark within its limits, every check passed"

# Without precompiled headers: clang-tidy cannot read the compiler's.
lint-config: deps
	@cmake -S . -B $(LINT_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DVARNOLT_TESTS=OFF -DVARNOLT_BENCH=OFF >/dev/null

# The files clang-tidy reads: every source of src/, app/ and tools/ (a header through the sources
# that include it), or with LINT_BASE the sources changed since that commit and every source that
# includes a changed header (scripts/lint_files.sh).
ifdef LINT_BASE
LINT_FILES = $(shell bash scripts/lint_files.sh $(LINT_BASE) | sed 's|^|$(CURDIR)/|; s|[.]|[.]|g; s|$$|$$|')
else
LINT_FILES = '$(CURDIR)/(src|app|tools)/'
endif

lint: lint-config
	@if [ -z "$(strip $(LINT_FILES))" ]; then echo "lint: no source changed since $(LINT_BASE)"; exit 0; fi; \
	run-clang-tidy -p $(LINT_DIR) -j $(JOBS) -quiet $(LINT_FILES) >$(LINT_DIR)/lint.log 2>&1 \
		|| { grep -E 'warning:|error:' $(LINT_DIR)/lint.log | sort -u; echo "make lint: see $(LINT_DIR)/lint.log"; exit 1; }; \
	echo "lint: clean"

# With HEADERS_BASE=<commit> only the headers changed since that commit and those that include
# one are compiled (scripts/header_checks.sh): no other header's own compile can differ.
ifdef HEADERS_BASE
HEADER_TARGETS = $(shell bash scripts/header_checks.sh $(HEADERS_BASE) $(LINT_DIR))
else
HEADER_TARGETS = varnolt_headers
endif

headers: lint-config
	@if [ -z "$(strip $(HEADER_TARGETS))" ]; then echo "headers: none changed since $(HEADERS_BASE)"; exit 0; fi; \
	cmake --build $(LINT_DIR) -j $(JOBS) --target $(HEADER_TARGETS) >$(LINT_DIR)/headers.log 2>&1 \
		|| { grep -E 'error' $(LINT_DIR)/headers.log; echo "make headers: see $(LINT_DIR)/headers.log"; exit 1; }; \
	echo "headers: each compiles on its own"

format:
	@$(CXX_FILES) | xargs -r clang-format -i

format-check:
	@bad=$$($(CXX_FILES) | xargs -r clang-format --dry-run 2>&1 | grep -oE '^[^: ]+\.(cpp|h):[0-9]+:[0-9]+: warning' | cut -d: -f1 | sort -u); \
	if [ -n "$$bad" ]; then echo "Not formatted as .clang-format says (make format fixes it):"; echo "$$bad"; exit 1; fi

clean:
	rm -rf $(RUN_DIR) $(TEST_DIR) $(LINT_DIR)
