// The page's entry: the page shows the issue packed into it, which its build took from a native
// build of the folder (web/CMakeLists.txt); it reads no issue at run time.

#include "issue/issue.h"
#include "reader/mag.h"

int main(int argc, char** argv)
{
    issue::Use(issue::Packed());
    return reader::Main(argc, argv);
}
