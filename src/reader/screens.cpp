/*
 * Runs one screen at a time, taking each one's return value as the screen to run next.
 */
#include "reader/screens.h"

#include "reader/menu.h"
#include "reader/viewer.h"

namespace reader {

void RunScreens(NextScreen first, NextScreen stop)
{
    for (NextScreen next = first; next != stop;) {
        switch (next) {
            case NextScreen::Menu:
                next = ShowMenu();
                break;
            case NextScreen::Article:
                next = OpenArticle();
                break;
            // Reached only when `stop` is another screen; End has nothing to run.
            case NextScreen::End:
                return;
        }
    }
}

}  // namespace reader
