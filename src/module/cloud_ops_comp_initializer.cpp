/*
 * Runs the three class registrations in a fixed order when the component is initialised, and keeps
 * no state of its own.
 */
#include "module/cloud_ops_comp_initializer.h"

#include "module/class_registration.h"

// Calling it twice is harmless, because each factory is a static that is made only once.
bool CloudOpsCompInitializer::initialize() {
    // The results are not checked, since these functions can only return true; a failure would
    // show as an exception, which passes through to the caller and leaves the later lists
    // unregistered.
    registerCommandClasses();
    registerAlgorithmClasses();
    registerOperationClasses();
    return true;
}
