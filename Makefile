# Kerbside: `make play` and `make test` each do the whole set-up (packages, configure, build) first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: play test deps configure build bench asan soak fuzz check-scenes format clean web web-serve web-test

play: build
	./$(BUILD)/kerbside

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	./$(BUILD)/kerbside --check-scenes

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	$(MAKE) build BUILD=build-asan CMAKE_FLAGS="-DKS_SANITIZE=ON -DKS_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug"
	./scripts/ctest-sanitized.sh build-asan
	./build-asan/kerbside --check-scenes

# Every program in bench/, five repetitions each, as one table of medians with the machine line; and the
# page in headless chromium when emscripten and chromium are installed (else its row says it was skipped).
bench: build
	@if command -v emcc >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1; then $(MAKE) --no-print-directory web; fi
	@SDL_VIDEODRIVER=offscreen KS_WEB_BUILD=$(abspath $(WEB_BUILD)) ./scripts/bench.sh $(BUILD)

# Long forms: the monkey over every shipped scene and the crash-safety tests repeated, under the
# sanitizers, then each fuzz target for FUZZ_SECONDS (default 300) with four processes.
soak: deps
	./scripts/soak.sh
	FUZZ_JOBS=$${FUZZ_JOBS:-4} ./scripts/fuzz.sh $${FUZZ_SECONDS:-300}

fuzz: deps
	./scripts/fuzz.sh

check-scenes: build
	./$(BUILD)/kerbside --check-scenes

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

# The browser build: WebAssembly and WebGL 2, with Debian's emscripten (docs/web.md).
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
# emscripten's JavaScript passes need Debian's node-acorn, which a node from elsewhere does not look for.
WEB_ENV = NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}

web:
	@./scripts/install-deps.sh --web
	@JOBS=$(JOBS) ./scripts/build-web-deps.sh $(WEB_BUILD)/deps
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	node tests/web/serve.mjs $(WEB_BUILD)/site $(WEB_PORT)

# The browser tests in Debian's headless chromium; the title-screen test compares with the desktop build.
web-test: web build
	cd tests/web && KS_WEB_BUILD=$(abspath $(WEB_BUILD)) KS_DESKTOP=$(abspath $(BUILD))/kerbside \
	  node --test --test-concurrency=1 --test-reporter=spec

clean:
	rm -rf build build-asan build-web
