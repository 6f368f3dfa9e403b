// The set-up every window test shares: its program, each test and what each test leaves.
#pragma once

namespace WindowTest {
// Once per test program: an isolated environment laid out on the standard screen.
void initProgram();
// Before each test: every state reset and the settings fresh.
void initTest();
// After each test: every scripted box and dialog used, then every state reset.
void cleanupTest();
} // namespace WindowTest
