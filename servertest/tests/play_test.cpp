// Suits played in the server along timelines.
#include "servertest/tests/ServerCase.h"
