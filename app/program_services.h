#pragma once
// The services the program's host offers every module object: assertions
// printed as warnings, the paged-memory manager and the point-array
// services. Offered before the module is attached (LoadedModule::load's
// prepare step), since some module code keeps what its first look-up found.

class StandInHost;

void addProgramServices(StandInHost& host);
