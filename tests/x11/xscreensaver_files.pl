# Files of settings for the tests of quorlin1-xscreensaver, and how XScreenSaver reads them.
#   perl xscreensaver_files.pl entries <file>
#       the entries of the file's programs: (the system's list where it has none), one a line:
#       "+" or "-" (switched on or off), a tab, the visual, a tab, the label, a tab, the command
#   perl xscreensaver_files.pl sample <seed> <count> <folder>
#       that many generated files of the plain kind, named 1, 2, ...
#   perl xscreensaver_files.pl property <tool> <work folder> <seed> <count>
#       the tool run on that many generated files, one line of "ok:"/"FAIL:" per property and
#       file kind, and the exit status 1 where any failed
# The reading is XScreenSaver 6's own, step by step as its reader goes (a line read, then joined
# while the buffer ends in a backslash and a newline, then unescaped, stripped, and taken as a
# comment or a "name: value"; the programs: value split at newlines, each entry's "-", visual,
# label and command), written here apart from the tool's, which the daemon's runs check too.
use strict;
use warnings;

my $system_defaults = '/etc/X11/app-defaults/XScreenSaver';

sub slurp {
  my ($path) = @_;
  open(my $in, '<', $path) or die "$path: $!\n";
  binmode $in;
  local $/;
  my $text = <$in>;
  close $in;
  return $text;
}

sub spew {
  my ($path, $text) = @_;
  open(my $out, '>', $path) or die "$path: $!\n";
  binmode $out;
  print $out $text;
  close $out or die "$path: $!\n";
}

sub strip {
  my ($s) = @_;
  $s =~ s/^[\t \r\n]+//;
  $s =~ s/[\t \r\n]+$//;
  return $s;
}

# name (in lower case) => value, the last of a name winning, as the daemon keeps them.
sub daemon_settings {
  my ($text, $star) = @_;
  my @in = $text =~ /([^\n]*\n|[^\n]+$)/g;
  my %settings;
  while (@in) {
    my $buf = shift @in;
    while (length($buf) > 2 && (substr($buf, -1) ne "\n" || substr($buf, -2, 1) eq "\\")) {
      substr($buf, -2) = '' if substr($buf, -2, 1) eq "\\";
      last unless @in;
      $buf .= shift @in;
    }
    my $plain = '';
    for (my $i = 0; $i < length $buf; $i++) {
      my $c = substr($buf, $i, 1);
      if ($c ne "\\") {
        $plain .= $c;
        next;
      }
      my $next = substr($buf, ++$i, 1);
      last if $next eq '';
      $plain .= { n => "\n", r => "\r", t => "\t" }->{$next} // $next;
    }
    my $key = strip($plain);
    next if $key eq '' || $key =~ /^[#!;]/;
    my $colon = index($key, ':');
    next if $colon < 0;
    $settings{lc substr($key, 0, $colon)} = strip(substr($key, $colon + 1));
  }
  return \%settings;
}

# The hacks of a programs: value: [on, visual, label, command] each.
sub daemon_hacks {
  my ($value) = @_;
  my @hacks;
  for my $line (split /\n/, $value) {
    $line =~ s/^[ \t]+//;
    next if $line eq '';
    my $on = $line =~ s/^-\s*// ? '-' : '+';
    my $visual = $line =~ s/^([^:"\s]*):\s*// ? $1 : '';
    my $label = $line =~ s/^"([^"]*)"?\s*// ? $1 : '';
    # As the daemon shows a command: blanks squeezed, none at the end.
    $line =~ s/[ \t]+/ /g;
    $line =~ s/\s+$//;
    push @hacks, [$on, $visual, $label, $line];
  }
  return \@hacks;
}

sub system_value {
  return daemon_settings(slurp($system_defaults))->{'*programs'} // '';
}

sub hacks_of_text {
  my ($text) = @_;
  my $settings = daemon_settings($text);
  return daemon_hacks($settings->{programs} // system_value());
}

# A hack as the lists show it: its label without outer blanks. The value loses its blanks at
# its two ends before it is split, so the blanks before a last entry's \n are dropped and the
# same entry followed by another keeps them; a label whose closing quote is missing runs to its
# entry's end and so takes them in. Its place and its command are the same either way.
sub listed {
  my @hack = @{$_[0]};
  $hack[2] =~ s/^\s+|\s+$//g;
  return \@hack;
}

# A hack as one line of tab-separated fields (a tab within a field, as in a label broken over
# lines, shown as a blank).
sub show { return join "\t", map { s/\t/ /gr } @{$_[0]} }

# Generated files ---------------------------------------------------------------------------

sub pick { return $_[int rand @_] }
sub chance { return rand() < $_[0] }
sub blanks { return join '', map { pick(' ', "\t") } 1 .. $_[0] + int rand 3 }

# One entry's text, before any line is broken in it.
sub entry_text {
  my ($number) = @_;
  my $text = '';
  $text .= '-' . pick('', ' ', "\t\t\t\t") if chance(0.25);
  $text .= pick('GL:', 'default:') . pick(' ', "\t\t\t\t", ' ') if chance(0.4);
  $text .= '"Hack number ' . $number . '" ' if chance(0.2);
  $text .= "hack$number --root";
  $text .= pick(' --delay 3', "\t-speed 2", ' --fps --count 9', '\\t--cycles 4') if chance(0.4);
  return $text;
}

# The programs: setting of a generated file, in one of the shapes people and XScreenSaver
# write: the first entry on the name's line or not, entries broken over lines, several on a
# line, blank ones, a last entry with or without its \n, an empty value, a value that goes on
# into a blank line or, at the end of the file, into nothing.
sub programs_text {
  my ($count, $extra, $at_end) = @_;
  my $name = pick('programs:', 'programs:', 'Programs:');
  my $text = $name . pick("\t\t\t\t\t\t\t\t      ", ' ', '', "\t");
  my @texts = map { entry_text(int rand 90) } 1 .. $count;
  splice @texts, int rand(@texts + 1), 0, $extra if defined $extra;
  $text .= "\\\n" unless @texts && chance(0.3);
  for my $k (0 .. $#texts) {
    my $entry = $texts[$k];
    # Broken at a blank, the rest on the next line.
    $entry =~ s/ /" \\\n" . blanks(1)/e if chance(0.15) && $entry =~ / --/;
    $text .= blanks(1) . $entry . blanks(0);
    my $last = $k == $#texts;
    $text .= '\n' if !$last || chance(0.7);
    $text .= ' \n ' if !$last && chance(0.1);
    next if $last;
    $text .= chance(0.2) ? blanks(1) : "\\\n";
  }
  # Where the value goes on into a blank line, or into the end of the file.
  $text .= "\\\n" if chance(0.15);
  return $text =~ /\\\n\z/ && $at_end && chance(0.5) ? $text : "$text\n";
}

my @other_settings = (
  "timeout:\t0:10:00", "cycle:\t\t0:10:00", 'lock:		False', 'lockTimeout: 0:00:00',
  'unfade:		False', "textMode:\tdate", 'pointerHysteresis:	10', 'dpmsEnabled: False',
  "textLiteral:\tXScreen\\\nSaver", "imageDirectory:\t\t\\\n/usr/share/backgrounds",
);
my @comments = (
  '# XScreenSaver Preferences File', '! written by hand', '; a comment as XScreenSaver reads it',
  '   # indented', "# a comment that goes on \\\n# into a second line", '',
);

# A generated file of a kind: plain (a programs: without quorlin1), none (no programs:),
# switched (quorlin1 in the list switched off), crlf (lines ended with CR LF), hidden (a
# comment ending in a backslash takes in the programs: line).
sub generate {
  my ($kind) = @_;
  my @lines = ('fade:		False');
  push @lines, pick(@other_settings) for 1 .. int rand 5;
  push @lines, pick(@comments) for 1 .. int rand 4;
  if (chance(0.3)) {
    push @lines, "mode:\t\t" . pick('one', 'random', 'One'), "selected:\t" . (int(rand 14) - 1);
  }
  for my $k (reverse 1 .. $#lines) {
    my $other = int rand($k + 1);
    @lines[$k, $other] = @lines[$other, $k];
  }
  my @parts = map { "$_\n" } @lines;
  if ($kind ne 'none') {
    my $extra = $kind eq 'switched'
      ? pick("-\t\t\t\tquorlin1 -root", "- GL: \t\t\t\tquorlin1 -root", '-  quorlin1 --delay 5')
      : undef;
    my $place = int rand(@parts + 1);
    my $programs = programs_text(int rand 12, $extra, $place == @parts);
    $programs = "# the list \\\n$programs" if $kind eq 'hidden';
    splice @parts, $place, 0, $programs;
  }
  my $text = join '', @parts;
  # Without its final newline, where the last line does not then end in a backslash.
  chop $text if chance(0.2) && $text =~ /[^\\]\n\z/;
  $text =~ s/\n/\r\n/g if $kind eq 'crlf';
  return $text;
}

# The property test ------------------------------------------------------------------------

my ($tool, $work);
my %failures;
my %passes;

sub run_tool {
  my ($home, $action) = @_;
  my $out = `env -i HOME='$home' PATH=/usr/bin:/bin DISPLAY= '$tool' $action 2>&1`;
  return ($? >> 8, $out);
}

sub same_hacks {
  my ($one, $other) = @_;
  return join("\n", map { show($_) } @$one) eq join("\n", map { show($_) } @$other);
}

# An integer setting as the daemon reads one: hex after 0x, decimal (a sign allowed) with or
# without a final ".0", anything else 0.
sub integer {
  my ($value) = @_;
  return hex $1 if $value =~ /^0[xX]([0-9a-fA-F]+)$/;
  return $1 + 0 if $value =~ /^([-+]?[0-9]+)(\.0)?$/;
  return 0;
}

# The hack the settings choose with selected: (switched on or off), as the lists show it, or
# "none" for a place outside the list.
sub chosen {
  my ($text) = @_;
  my $settings = daemon_settings($text);
  my $hacks = hacks_of_text($text);
  my $selected = integer($settings->{selected} // -1);
  return 'none' unless $selected >= 0 && $selected < @$hacks;
  my (undef, @hack) = @{listed($hacks->[$selected])};
  return join "\t", @hack;
}

sub without {
  my ($settings, @names) = @_;
  my %copy = %$settings;
  delete @copy{@names};
  return join "\n", map { "$_=$copy{$_}" } sort keys %copy;
}

sub mine { return $_[0][3] =~ m{(^|/)quorlin1 } }

sub property {
  my ($name, $file, $ok) = @_;
  if ($ok) {
    $passes{$name}++;
  } else {
    push @{$failures{$name}}, $file;
  }
}

sub check_file {
  my ($kind, $number, $text) = @_;
  my $home = "$work/home-$number";
  system('rm', '-rf', $home);
  mkdir $home or die "$home: $!\n";
  my $settings = "$home/.xscreensaver";
  my $keep = "$work/file-$number";
  spew($keep, $text);
  spew($settings, $text);
  my $before = hacks_of_text($text);
  my ($code, $out) = run_tool($home, 'add');
  my $added = -e $settings ? slurp($settings) : '';
  if ($kind eq 'crlf' || $kind eq 'hidden') {
    my $words = $kind eq 'crlf' ? 'carriage returns' : 'does not read it';
    property("$kind: add refuses in one line naming the fault", $keep,
             $code == 1 && $out =~ /\A[^\n]*\Q$words\E[^\n]*\n\z/);
    property("$kind: the file is left as it was, nothing else written", $keep,
             $added eq $text && `ls -A '$home'` eq ".xscreensaver\n");
    return;
  }
  property("$kind: add succeeds", $keep, $code == 0
           && $out =~ /^quorlin1 is now in the list of ~\/.xscreensaver$/m);
  my $after = hacks_of_text($added);
  my $old = daemon_settings($text);
  my $new = daemon_settings($added);
  property("$kind: add changes no other setting", $keep,
           without($old, 'programs', 'selected') eq without($new, 'programs', 'selected'));
  property("$kind: the chosen entry stays chosen", $keep, chosen($text) eq chosen($added));
  if ($kind eq 'switched') {
    my @on = map { my @h = @$_; $h[0] = '+' if mine($_); \@h } @$before;
    property("$kind: add switches the hack on and changes no other entry", $keep,
             same_hacks(\@on, $after));
    my @diff = grep { substr($text, $_, 1) ne substr($added, $_, 1) } 0 .. length($text) - 1;
    property("$kind: add changes one byte, a - into a blank", $keep, length $text ==
             length $added && @diff == 1 && substr($text, $diff[0], 1) eq '-');
  } else {
    property("$kind: add puts the hack after the last entry and changes no other entry",
             $keep, @$after == @$before + 1 && mine($after->[-1]) && $after->[-1][0] eq '+'
             && $after->[-1][1] eq 'GL' && same_hacks($before, [@$after[0 .. $#$after - 1]]));
  }
  if ($number % 5 == 0) {
    my ($again, $said) = run_tool($home, 'add');
    property("$kind: a second add changes nothing", $keep, $again == 0
             && $said =~ /already in the list/ && slurp($settings) eq $added);
  }
  ($code, $out) = run_tool($home, 'remove');
  my $removed = slurp($settings);
  property("$kind: remove succeeds", $keep, $code == 0);
  my @left = grep { !mine($_) } @$before;
  property("$kind: remove leaves every other entry", $keep,
           same_hacks(\@left, hacks_of_text($removed)));
  if ($kind eq 'plain') {
    property("$kind: add then remove gives the file back byte for byte", $keep,
             $removed eq $text);
  }
  system('rm', '-rf', $home);
}

sub property_test {
  my ($seed, $count) = @_;
  srand $seed;
  my @kinds = (('plain') x 14, 'none', 'switched', 'switched', 'crlf', 'hidden');
  for my $number (1 .. $count) {
    my $kind = $kinds[$number % @kinds];
    check_file($kind, $number, generate($kind));
  }
  my %names = map { $_ => 1 } keys %passes, keys %failures;
  for my $name (sort keys %names) {
    my $bad = $failures{$name} ? @{$failures{$name}} : 0;
    my $all = $bad + ($passes{$name} // 0);
    if ($bad) {
      print "FAIL: $name: $bad of $all files (the first: $failures{$name}[0])\n";
    } else {
      print "ok:   $name ($all files)\n";
    }
  }
  return %failures ? 1 : 0;
}

sub main {
  my $command = shift @_ // '';
  if ($command eq 'entries') {
    print show($_), "\n" for @{hacks_of_text(slurp($_[0]))};
  } elsif ($command eq 'sample') {
    my ($seed, $count, $folder) = @_;
    srand $seed;
    spew("$folder/$_", generate('plain')) for 1 .. $count;
  } elsif ($command eq 'property') {
    my ($seed, $count);
    ($tool, $work, $seed, $count) = @_;
    return property_test($seed, $count);
  } else {
    die "usage: xscreensaver_files.pl entries <file> | sample <seed> <count> <folder> | "
      . "property <tool> <work folder> <seed> <count>\n";
  }
  return 0;
}

# Loaded by another Perl program (the fuzzing of the tool's reading), it runs nothing.
exit main(@ARGV) unless caller;
1;
