#pragma once

// What the packer has to say about an issue folder: every problem at once, one line each, as
// `file:line:column: error: ...` (or `warning:`), so that an editor can mend them all in one go.
//
// A damaged file could have a problem on every line: after the first 20 of one file the rest
// are counted, not kept, and one last line says how many there were. A folder of thousands of
// stray files is bounded the same way, after the first 200 problems of the run. The lines quote the
// folder's bytes, so that a control byte or a byte that is no UTF-8 is shown escaped (\x1b)
// rather than sent to the terminal.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace packer {

enum class Severity { Warning, Error };

struct Diagnostic {
    std::string file;
    int line = 0;    // 0 when the problem is the file as a whole
    int column = 0;  // 0 when the problem is the line as a whole
    Severity severity = Severity::Error;
    std::string message;
};

class Diagnostics {
public:
    // The most problems of one file that are kept and shown.
    static constexpr int kShownPerFile = 20;
    // The most problems of a run that are kept and shown.
    static constexpr std::size_t kShownPerRun = 200;

    void Error(const std::string& file, int line, int column, std::string message);
    void Warning(const std::string& file, int line, int column, std::string message);

    bool HasErrors() const;
    // The problems kept, in the order they came, then for each file that had more than
    // kShownPerFile one line that counts the rest, then one line for the rest of the run.
    std::vector<Diagnostic> All() const;

private:
    struct Unshown {
        int errors = 0;
        int warnings = 0;
    };
    void Add(Diagnostic diagnostic);

    std::vector<Diagnostic> all_;
    std::map<std::string, int> shown_;
    std::map<std::string, Unshown> unshown_;
    Unshown unshown_in_run_;  // of files under kShownPerFile, past kShownPerRun
};

// The line as printed, with the bytes of the folder that a terminal would act on escaped. The
// file is named under `folder`, the issue folder as the command line gave it, so that an
// editor's jump to the error opens it from where the command ran.
std::string Format(const Diagnostic& diagnostic, const std::filesystem::path& folder = {});

}  // namespace packer
