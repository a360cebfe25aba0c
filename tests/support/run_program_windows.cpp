#include "support/run_mag.h"

#include <windows.h>

#include <string>

#include "files/utf8_arguments.h"
#include "files/utf8_path.h"

namespace testing_support {
namespace {

// A handle the program started inherits as one of its standard streams.
HANDLE Inherited(const std::wstring& path, DWORD access, DWORD creation)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, creation,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// Windows starts a program with CreateProcess, given its whole command line.
MagRun RunProgram(const std::string& program, const std::filesystem::path& folder,
                  const std::vector<std::string>& arguments,
                  const std::filesystem::path& standard_output)
{
    const auto out_path = standard_output.empty() ? folder / "stdout.txt" : standard_output;
    const auto err_path = folder / "stderr.txt";
    const std::wstring program_path = files::PathOf(program).wstring();
    std::wstring command = files::QuotedArgument(program);
    for (const std::string& argument : arguments) {
        command += L" " + files::QuotedArgument(argument);
    }
    HANDLE out = Inherited(out_path.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = Inherited(err_path.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE none = Inherited(L"NUL", GENERIC_READ, OPEN_EXISTING);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = none;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    MagRun run;
    if (CreateProcessW(program_path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folder.wstring().c_str(), &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        run.exit_code = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (HANDLE handle : {out, err, none}) {
        CloseHandle(handle);
    }
    if (standard_output.empty()) {
        run.out = ReadFile(out_path);
    }
    run.err = ReadFile(err_path);
    return run;
}

}  // namespace testing_support
