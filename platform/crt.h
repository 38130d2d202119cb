// Stand-ins for the Windows run-time library calls the game makes (fopen_s, strcpy_s, vsprintf_s).
#pragma once
