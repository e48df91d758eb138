/*
 * Dialog and control ids the tests pass to create their dialogs.
 */
#pragma once

#define IDD_MODAL_TEST 101
#define IDD_MODELESS_TEST 102
#define IDC_TEST_EDIT 1001
