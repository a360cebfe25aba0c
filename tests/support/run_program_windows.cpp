#include "support/run_mag.h"

#include <windows.h>

#include <string>

namespace testing_support {
namespace {

// An argument as Windows' rules split a command line again: what is in quotes stays together,
// and \" stands for a quote.
std::wstring Quoted(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            quoted += c;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes + 1, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes, L'\\');
    return quoted + L'"';
}

// UTF-8 as the system's UTF-16; a byte that is no UTF-8 (the tests pass hostile ones) becomes
// U+FFFD, as no command line of Windows' can hold it.
std::wstring Wide(const std::string& utf8)
{
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
    return wide;
}

// A handle the program started inherits as one of its standard streams.
HANDLE Inherited(const std::wstring& path, DWORD access, DWORD creation)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, creation,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

MagRun RunMag(const std::filesystem::path& folder, const std::vector<std::string>& arguments)
{
    return RunProgram(MAG_BINARY, folder, arguments);
}

// Windows starts a program with CreateProcess, given its whole command line.
MagRun RunProgram(const std::string& program, const std::filesystem::path& folder,
                  const std::vector<std::string>& arguments,
                  const std::filesystem::path& standard_output)
{
    const auto out_path = standard_output.empty() ? folder / "stdout.txt" : standard_output;
    const auto err_path = folder / "stderr.txt";
    const std::wstring program_path = Wide(program);
    std::wstring command = Quoted(program_path);
    for (const std::string& argument : arguments) {
        command += L" " + Quoted(Wide(argument));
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
