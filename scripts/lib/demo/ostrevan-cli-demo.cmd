@echo off
rem Runs ostrevan-cli on the simulated board beside it (the TOLVANIO.dll of
rem this folder), fed with a 1 kHz signal that is high 25 % of the time, or
rem with the signal that TOLVANIO_SIM sets where it is set (the guide's
rem section 14): from cmd, set TOLVANIO_SIM=freq=60,duty=10 first; from
rem PowerShell, $env:TOLVANIO_SIM = "freq=60,duty=10".
rem Arguments go to ostrevan-cli as they are. From cmd, in this folder:
rem   ostrevan-cli-demo.cmd --csv --interval 1000 --count 20 > readings.csv
rem From PowerShell, in this folder (cmd writes the file, so that it keeps
rem the program's bytes; Windows PowerShell's own > writes UTF-16):
rem   cmd /c "ostrevan-cli-demo.cmd --csv --interval 1000 --count 20 > readings.csv"
rem Without --count it runs until stopped with Ctrl-C. Ctrl-C reaches cmd
rem too, which then asks "Terminate batch job (Y/N)?": either answer ends
rem it, as the program has already stopped. Started with no arguments (a
rem double click), it says so first and waits for a key at the end, so
rem that the window stays open to be read.
setlocal
if not defined TOLVANIO_SIM set TOLVANIO_SIM=freq=1000,duty=25
if "%~1"=="" (
  rem The setting is shown as it is, whatever it holds: expanded late.
  setlocal EnableDelayedExpansion
  echo Readings of the simulated board, TOLVANIO_SIM=!TOLVANIO_SIM!, twice a second.
  echo Press Ctrl-C to stop. cmd then asks "Terminate batch job (Y/N)?":
  echo answer Y, or N to keep this window open.
  echo.
  endlocal
)
"%~dp0ostrevan-cli.exe" %*
set status=%errorlevel%
if "%~1"=="" pause
exit /b %status%
