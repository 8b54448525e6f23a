# A thin layer over CMake. Each target installs the Debian packages that are
# missing first (scripts/install-deps.sh).
#
#   make run     build and start the window (setarmour)
#   make test    build everything with warnings as errors and run all tests
#                but the slow rounds of killed saves and of failing
#                allocations (CTest labels "kill" and "faults", which CI
#                runs: ctest -L 'kill|faults'); the server tests run when
#                the Sphere archives are found (SPHERE_ARCHIVES, or
#                ../shared/sphere), and are otherwise skipped with the reason
#   make bench   Release build of the benchmarks, then run them
#   make test-windows  cross-build the engine and setarmour-cli for Windows
#                and run their tests under wine
#   make windows cross-build the engine, setarmour-cli and the window for
#                Windows on a Qt built from Debian's source (cached, see
#                scripts/build-qt-windows.sh), run every test under wine and
#                pack build-windows-ui/setarmour-windows-x86_64.zip
#   make clean   remove the build folders
#
# Variables: BUILD_DIR (build), BENCH_DIR (build-bench), WIN_DIR
# (build-windows), WIN_UI_DIR (build-windows-ui), JOBS (all cores),
# CMAKE_ARGS (extra configure options), BENCH_ARGS (benchmark options).

BUILD_DIR  ?= build
BENCH_DIR  ?= build-bench
WIN_DIR    ?= build-windows
WIN_UI_DIR ?= build-windows-ui
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=
BENCH_ARGS ?=

# The window is built when its sources are in the tree.
UI := $(if $(wildcard ui/CMakeLists.txt),ON,OFF)
RUN_TARGETS := setarmour-cli $(if $(filter ON,$(UI)),setarmour)

.PHONY: all run test test-windows windows bench bench-ui deps clean

all: run

deps:
	@bash scripts/install-deps.sh

run: deps
	cmake -S . -B $(BUILD_DIR) -DSETARMOUR_BUILD_UI=$(UI) $(CMAKE_ARGS)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(RUN_TARGETS)
	@bash scripts/run-window.sh $(BUILD_DIR)

test: deps
	cmake -S . -B $(BUILD_DIR) -DSETARMOUR_WERROR=ON -DSETARMOUR_BUILD_TESTS=ON \
	  -DSETARMOUR_BUILD_UI=$(UI) $(CMAKE_ARGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -LE 'kill|faults'
	@if [ -f $(BUILD_DIR)/servertest/skipped.txt ]; then cat $(BUILD_DIR)/servertest/skipped.txt; fi

# Configuring, building (the tests are listed by running them) and testing
# run Windows programs under wine: its server and helpers are ended when
# the recipe ends, however it ends (scripts/end-wine.sh).
test-windows: deps
	trap 'bash $(CURDIR)/scripts/end-wine.sh $(abspath $(WIN_DIR))' EXIT; \
	cmake -S . -B $(WIN_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DSETARMOUR_WERROR=ON -DSETARMOUR_BUILD_TESTS=ON -DSETARMOUR_BUILD_UI=OFF \
	  $(CMAKE_ARGS) && \
	cmake --build $(WIN_DIR) -j $(JOBS) && \
	cd $(WIN_DIR) && ctest --output-on-failure -j $(JOBS) -LE kill

# Qt's own toolchain file finds the Windows Qt and chains to the project's
# MinGW-w64 one.
windows: deps
	JOBS=$(JOBS) bash scripts/build-qt-windows.sh >/dev/null
	trap 'bash $(CURDIR)/scripts/end-wine.sh $(abspath $(WIN_UI_DIR))' EXIT; \
	qt=$$(bash scripts/build-qt-windows.sh --print-prefix) && \
	cmake -S . -B $(WIN_UI_DIR) \
	  -DCMAKE_TOOLCHAIN_FILE=$$qt/lib/cmake/Qt6/qt.toolchain.cmake \
	  -DQT_CHAINLOAD_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	  -DSETARMOUR_WERROR=ON -DSETARMOUR_BUILD_TESTS=ON -DSETARMOUR_BUILD_UI=ON \
	  $(CMAKE_ARGS) && \
	cmake --build $(WIN_UI_DIR) -j $(JOBS) && \
	bash scripts/wine-tests.sh $(WIN_UI_DIR) --output-on-failure -j $(JOBS) && \
	bash scripts/package-windows.sh $(WIN_UI_DIR) "$$qt"

bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release \
	  -DSETARMOUR_BUILD_BENCH=ON -DSETARMOUR_BUILD_TESTS=OFF \
	  -DSETARMOUR_BUILD_UI=OFF $(CMAKE_ARGS)
	cmake --build $(BENCH_DIR) -j $(JOBS) --target setarmour_bench setarmour-cli
	$(BENCH_DIR)/bench/setarmour_bench $(BENCH_ARGS)
	@bash bench/measure-memory.sh $(BENCH_DIR)

# The window's benchmarks, on Qt's offscreen platform; they take a while.
bench-ui: deps
	cmake -S . -B $(BENCH_DIR)-ui -DCMAKE_BUILD_TYPE=Release \
	  -DSETARMOUR_BUILD_BENCH=ON -DSETARMOUR_BUILD_TESTS=OFF \
	  -DSETARMOUR_BUILD_UI=ON $(CMAKE_ARGS)
	cmake --build $(BENCH_DIR)-ui -j $(JOBS) --target setarmour_ui_bench
	QT_QPA_PLATFORM=offscreen $(BENCH_DIR)-ui/bench/setarmour_ui_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(BENCH_DIR)-ui build-asan $(WIN_DIR) $(WIN_UI_DIR)
