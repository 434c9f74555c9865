// The test programs' main in the Windows builds: GoogleTest's own, except
// that the messages of failed and skipped checks are printed here.
// GoogleTest's result printer also hands each of them to OutputDebugStringA,
// which raises an exception that the 32-bit Wine loader under qemu's
// user-mode emulator (see scripts/wine-run) does not survive: there the first
// GTEST_SKIP or failed check would end the whole program. Every other event
// reaches GoogleTest's printer unchanged, so skips and failures still show in
// each test's line and in the closing summary.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using ::testing::TestCase;
using ::testing::TestEventListener;
using ::testing::TestInfo;
using ::testing::TestPartResult;
using ::testing::TestSuite;
using ::testing::UnitTest;

class DebuggerFreePrinter final : public TestEventListener {
public:
    explicit DebuggerFreePrinter(TestEventListener* printer) : printer_(printer) {}

    // As GoogleTest prints it: "file:line: Failure" (or "Skipped") and the message.
    void OnTestPartResult(const TestPartResult& result) override {
        if (result.type() == TestPartResult::kSuccess) {
            return;
        }
        const char* file = result.file_name() != nullptr ? result.file_name() : "unknown file";
        const char* kind = result.skipped() ? "Skipped" : "Failure";
        if (result.line_number() >= 0) {
            std::printf("%s:%d: %s\n%s\n", file, result.line_number(), kind, result.message());
        } else {
            std::printf("%s: %s\n%s\n", file, kind, result.message());
        }
        std::fflush(stdout);
    }

    void OnTestProgramStart(const UnitTest& u) override { printer_->OnTestProgramStart(u); }
    void OnTestIterationStart(const UnitTest& u, int i) override { printer_->OnTestIterationStart(u, i); }
    void OnEnvironmentsSetUpStart(const UnitTest& u) override { printer_->OnEnvironmentsSetUpStart(u); }
    void OnEnvironmentsSetUpEnd(const UnitTest& u) override { printer_->OnEnvironmentsSetUpEnd(u); }
    void OnTestSuiteStart(const TestSuite& s) override { printer_->OnTestSuiteStart(s); }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
    void OnTestCaseStart(const TestCase& c) override { printer_->OnTestCaseStart(c); }
#endif
    void OnTestStart(const TestInfo& t) override { printer_->OnTestStart(t); }
    void OnTestDisabled(const TestInfo& t) override { printer_->OnTestDisabled(t); }
    void OnTestEnd(const TestInfo& t) override { printer_->OnTestEnd(t); }
    void OnTestSuiteEnd(const TestSuite& s) override { printer_->OnTestSuiteEnd(s); }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
    void OnTestCaseEnd(const TestCase& c) override { printer_->OnTestCaseEnd(c); }
#endif
    void OnEnvironmentsTearDownStart(const UnitTest& u) override { printer_->OnEnvironmentsTearDownStart(u); }
    void OnEnvironmentsTearDownEnd(const UnitTest& u) override { printer_->OnEnvironmentsTearDownEnd(u); }
    void OnTestIterationEnd(const UnitTest& u, int i) override { printer_->OnTestIterationEnd(u, i); }
    void OnTestProgramEnd(const UnitTest& u) override { printer_->OnTestProgramEnd(u); }

private:
    std::unique_ptr<TestEventListener> printer_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // After the flags: --gtest_brief chooses the printer.
    ::testing::TestEventListeners& listeners = UnitTest::GetInstance()->listeners();
    TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    if (printer != nullptr) {
        listeners.Append(new DebuggerFreePrinter(printer));
    }
    return RUN_ALL_TESTS();
}
