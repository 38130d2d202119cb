// Clock, date, random numbers and the asynchronous-loading switch.
#pragma once
