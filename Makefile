# make run: install what is missing, build an optimised program and start it.
# make test: install what is missing, build with sanitizers and run every test.
JOBS ?= $(shell nproc)
RUN_DIR := build
TEST_DIR := build-test

.PHONY: deps run build test bench clean

deps:
	@bash scripts/deps.sh

build: deps
	@cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOLT_TESTS=OFF -DVARNOLT_BENCH=OFF >/dev/null
	@cmake --build $(RUN_DIR) -j $(JOBS)

run: build
	./$(RUN_DIR)/varnolt

test: deps
	@cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNOLT_SANITIZE=ON -DVARNOLT_BENCH=OFF >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen ctest -j $(JOBS) --output-on-failure --timeout 600

bench: deps
	@cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOLT_BENCH=ON >/dev/null
	@cmake --build $(RUN_DIR) -j $(JOBS)
	@for b in $(RUN_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(RUN_DIR) $(TEST_DIR)
