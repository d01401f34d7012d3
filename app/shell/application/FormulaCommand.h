#pragma once

class C_FormDefView;

// The definition view's formula command: shows the view's formula wizard for its one selected
// field (making the wizard on first use; the view keeps it) and puts the view into formula-pick
// mode while the wizard's window is up. OK writes the formula into the field as one undo step of
// its page. Nothing happens unless exactly one field is selected or while the wizard is visible.
void RunFormulaCommand(C_FormDefView& view);
