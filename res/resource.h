// Resource and control ids, shared by the resource script and the code.
#pragma once

#define IDD_SETTINGS 101
#define IDI_SAVER    102

#define IDC_TIMER_SLIDER  1000
#define IDC_ANGLE_SLIDER  1001
#define IDC_ANGLE_VALUE   1003
#define IDC_TIMER_VALUE   1004
#define IDC_ANGLE_LABEL   1005
#define IDC_TIMER_LABEL   1006
#define IDC_CANCEL_BUTTON 1007
