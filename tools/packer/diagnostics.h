#pragma once

// What the packer has to say about an issue folder: every problem at once, one line each, as
// `file:line:column: error: ...` (or `warning:`), so that an editor can mend them all in one go.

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
    void Error(const std::string& file, int line, int column, std::string message);
    void Warning(const std::string& file, int line, int column, std::string message);

    bool HasErrors() const;
    const std::vector<Diagnostic>& All() const { return all_; }

private:
    std::vector<Diagnostic> all_;
};

std::string Format(const Diagnostic& diagnostic);

}  // namespace packer
