// Thin stand-ins for the Windows calls the game makes (files, mappings, fonts, message box, Sleep).
#pragma once
