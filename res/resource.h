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

// The failure messages and their captions, in each language's string table.
#define IDS_READING_FAILED             1
#define IDS_READING_FAILED_CAPTION     2
#define IDS_WRITING_FAILED             3
#define IDS_WRITING_FAILED_CAPTION     4
#define IDS_PREVIEW_FAILED             5
#define IDS_PREVIEW_FAILED_CAPTION     6
#define IDS_FULL_SCREEN_FAILED         7
#define IDS_FULL_SCREEN_FAILED_CAPTION 8
