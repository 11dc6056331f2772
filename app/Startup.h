#pragma once

// The program's start-up and shutdown.
class Startup
{
public:
    // Shows the splash, initialises the application object, sets its title, creates every
    // window and report in order (which opens their tables), then removes the splash. Returns
    // false when a report's table could not be opened: the program must then end.
    static bool start();
    // The whole program: start(), the main window shown and the event loop until it closes,
    // then every window and report destroyed and, after a run, the automatic backup. Returns the
    // program's exit status.
    static int run();
    // Backs the tables up into the folder of the backups if they changed since the newest backup
    // there; a failure is reported and the program ends all the same.
    static void backupAtExit();
};
