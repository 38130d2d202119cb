// Start-up and window, and the per-frame loop (PumpMessages, draw target, present).
#pragma once
