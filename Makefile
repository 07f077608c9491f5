# Thin wrapper over CMake. Each target installs what it needs first.
# One line per step: no make's entering and leaving of folders (CMake's makefiles inherit it).
MAKEFLAGS += --no-print-directory
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
RELEASE_BUILD ?= build-release
WEB_BUILD ?= build-web
WEB_NODE_BUILD ?= build-web-node
WEB_PORT ?= 8080
WEB_HOST ?= 127.0.0.1
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Warnings are errors under CI (CI=1) and wherever WERROR=ON is given.
WERROR ?= $(if $(CI),ON,OFF)
CXX_SOURCES = $$(git ls-files 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' 'bench/*.cpp' \
	'fuzz/*.cpp' 'tools/*.cpp' 'tools/*.hpp' 'server/*.cpp' 'server/*.hpp')

.PHONY: deps build build-release install run test test-asan fuzz-short bench replays format format-check clean web \
	serve-web test-web web-node test-web-node scores bench-scores

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRF_WERROR=$(WERROR) $(CMAKE_FLAGS) \
		>/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The optimised build the game ships as: it must build clean too, and play as the stored hash says.
build-release: deps
	@cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DRF_WERROR=$(WERROR) -DRF_BUILD_BENCH=OFF \
		$(CMAKE_FLAGS) >/dev/null
	@cmake --build $(RELEASE_BUILD) -j $(JOBS)
	@ctest --test-dir $(RELEASE_BUILD) --output-on-failure -j $(JOBS) -R '^determinism\.'

# Installs the Release build, stripped, under PREFIX (default ~/.local: no root needed, and its
# bin is on most desktops' PATH); DESTDIR stages it for a package.
PREFIX ?= $(HOME)/.local
install: deps
	@cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DRF_WERROR=$(WERROR) -DRF_BUILD_BENCH=OFF \
		$(CMAKE_FLAGS) >/dev/null
	@cmake --build $(RELEASE_BUILD) -j $(JOBS)
	@DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_BUILD) --prefix "$(PREFIX)" --strip

run: build
	./$(BUILD)/rivetfall $(ARGS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@if [ -n "$$CI" ]; then $(MAKE) --no-print-directory format-check build-release; fi
	@if [ -n "$$CI" ] || [ -n "$(SANITIZE)" ]; then $(MAKE) --no-print-directory test-asan; fi
	@if [ -n "$$CI" ] || [ -n "$(FUZZ)" ]; then $(MAKE) --no-print-directory fuzz-short; fi
	@if [ -n "$$CI" ] || [ -n "$(WEB)" ]; then $(MAKE) --no-print-directory test-web-node test-web; fi
	@SANITIZE="$(SANITIZE)" FUZZ="$(FUZZ)" WEB="$(WEB)" scripts/test-summary $(BUILD)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DRF_SANITIZE=ON -DRF_BUILD_BENCH=OFF \
		-DRF_WERROR=$(WERROR) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# A short run of every fuzz target side by side (clang, libFuzzer); a finding fails it.
fuzz-short: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRF_FUZZ=ON \
		-DRF_BUILD_TESTS=OFF -DRF_BUILD_BENCH=OFF -DRF_WERROR=$(WERROR) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_save_reader fuzz_script_parser fuzz_options \
		fuzz_script_game fuzz_save_game fuzz_replay_reader fuzz_scores_request
	@fuzz/run-all $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The Emscripten build in folder $(1) with the extra CMake flags $(2): Debian's Emscripten, SDL2
# built for it once (scripts/install-web-deps), the bake tools built for this machine.
define web_build
	@prefix=$$(scripts/install-web-deps | tail -n 1) && \
		NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=Release \
		-DRF_WERROR=$(WERROR) -DRF_BUILD_TESTS=OFF -DRF_BUILD_BENCH=OFF \
		-DRF_WEB_SDL2_PREFIX="$$prefix" $(2) $(CMAKE_FLAGS) >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(1) -j $(JOBS)
endef

# The game as a static site in $(WEB_BUILD)/site; RF_SCORES_URL=https://… builds in the scores
# service it plays against (given to cmake through the environment, never as shell words).
web: export RF_SCORES_URL := $(RF_SCORES_URL)
web:
	$(call web_build,$(WEB_BUILD),-DRF_SCORES_URL="$$RF_SCORES_URL")

# The same build for node: $(WEB_NODE_BUILD)/rivetfall.js takes the native game's command line
# (node $(WEB_NODE_BUILD)/rivetfall.js --headless ...), so that its headless runs can be compared.
web-node:
	$(call web_build,$(WEB_NODE_BUILD),-DRF_WEB_NODE=ON)

# The browser build's game under node plays as the native one: the same dumps, screenshots and
# saves from autoplay seeds 1-3 (linux and none, 100,000 ticks) and every scenario.
test-web-node: build web-node
	@JOBS=$(JOBS) tests/web_node/compare-runs $(BUILD)/rivetfall $(WEB_NODE_BUILD)/rivetfall.js \
		$(WEB_NODE_BUILD)/compare

# The site played in Chromium, Firefox ESR and WebKit (tests/web, puppeteer-core from npm at the
# versions of its lock file, WebKit's own WebDriver); the native game draws the pictures the page's
# are held to. It ends with a line per engine: ran or skipped, and how long it took.
test-web: web build
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	@RIVETFALL_SITE="$(abspath $(WEB_BUILD))/site" RIVETFALL_NATIVE="$(abspath $(BUILD))/rivetfall" \
		node tests/web/run.mjs

# Serves the site as a web host would, on this machine alone unless WEB_HOST=0.0.0.0 (a phone
# on the same network, which gets it without offline play: plain http is not a secure address).
# The two reach the script through its environment, never through the shell's command line.
serve-web: export WEB_HOST := $(WEB_HOST)
serve-web: export WEB_PORT := $(WEB_PORT)
serve-web: web
	@scripts/serve-web "$(WEB_BUILD)/site"

# The scores service on this machine: 127.0.0.1:8787, its database in the data folder the
# installed game keeps its save in. The path reaches the shell through the environment alone.
scores: export RF_SCORES_DB := $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/rivetfall/scores.db
scores: build
	@mkdir -p "$$(dirname "$$RF_SCORES_DB")"
	@echo "rivetfall-scores: the database is $$RF_SCORES_DB"
	@./$(BUILD)/server/rivetfall-scores serve --db "sqlite:$$RF_SCORES_DB" --listen 127.0.0.1:8787 \
		$(SCORES_FLAGS)

bench: build
	@scripts/bench $(BUILD)

# Records tests/replays anew, for a change meant to alter play (it raises play_version).
replays: build
	@scripts/record-replays $(BUILD)

# The scores service under load on SQLite and on PostgreSQL (docs/performance.md, "The scores
# service"); the rounds it uploads are the ones the scores tests record.
bench-scores: build
	@ctest --test-dir $(BUILD) -R '^scores.replays$$' >/dev/null
	@scripts/bench-scores $(BUILD)

format:
	@clang-format -i $(CXX_SOURCES)

# Fails on any tracked C++ source that `make format` would change.
format-check:
	@files="$(CXX_SOURCES)"; clang-format --dry-run --Werror $$files && \
		echo "format-check: $$(echo $$files | wc -w) files as clang-format has them"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(RELEASE_BUILD) $(WEB_BUILD) $(WEB_NODE_BUILD)
