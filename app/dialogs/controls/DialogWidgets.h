#pragma once

// Makes the dialogs' own controls known to the template loader under their class names
// (CColourPicker, C_LineListBox, C_SizeListBox). Safe to call more than once.
void RegisterDialogWidgets();
